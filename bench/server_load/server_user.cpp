#include "server_user.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/net/call.h"

namespace {

constexpr qsizetype kMaxFrameBytes = qsizetype(256) << 20;
const QString kConflict = QStringLiteral("conflict");

QCborValue day(QDate date) {
    return csa::encodeArgument(csa::wallClock(date));
}

} // namespace

ServerUser::ServerUser(const ServerTarget& target, int index)
    : m_client(target.port, target.plan.auditor, target.password, kMaxFrameBytes)
    , m_choices(target.plan, index)
    , m_list(QStringLiteral("cdsServPres"), csa::layouts::cdsServPres()) {}

void ServerUser::cycle(const LoadWindow& window, LoadTally& tally) {
    const QDate first = m_choices.firstDay();
    QByteArray packet;
    const bool measured = timedCall(CallKind::List, window, tally, [&] {
        packet = m_client
                     .call(QStringLiteral("GetServPres"), {day(first), day(AuditChoices::lastDay(first)),
                                                           QString(), QString(), QString(), QString()})
                     .result.toByteArray();
    });
    m_list.loadPacket(csa::DataPacket(packet));
    if (measured)
        tally.listedRows += m_list.recordCount();
    const int row = chooseRow();
    if (row < 0)
        return;
    m_list.moveTo(row);
    const ListedKey key{m_list.field(QStringLiteral("CDEMPRESA")).asString(),
                        m_list.field(QStringLiteral("CDFUNC")).asString(),
                        m_list.field(QStringLiteral("CDCLIENTE")).asString(),
                        m_list.field(QStringLiteral("NRSERVPREST")).asString(),
                        m_list.field(QStringLiteral("DTSERVPREST")).asDateTime()};
    const QCborValue date = csa::encodeArgument(key.date);
    timedCall(CallKind::Description, window, tally, [&] {
        m_client.call(QStringLiteral("GetDescServPres"),
                      {key.client, key.number, date, key.company, key.employee});
    });
    timedCall(CallKind::Horario, window, tally, [&] {
        m_client.call(QStringLiteral("GetHorario"),
                      {key.company, key.employee, key.client, key.number, date});
    });
    timedCall(CallKind::Activities, window, tally, [&] {
        m_client.call(QStringLiteral("GetAtivCSA"),
                      {key.company, date, key.employee, key.client, key.number});
    });
    post(key, window, tally);
}

int ServerUser::chooseRow() {
    const int auditorColumn = m_list.fieldIndex(QStringLiteral("CDOPERAUDITCSA"));
    QList<int> candidates;
    for (int row = 0; row < m_list.recordCount(); ++row) {
        if (m_choices.mayAudit(m_list.valueAt(row, auditorColumn).toString()))
            candidates.append(row);
    }
    return candidates.isEmpty() ? -1 : candidates[m_choices.below(candidates.size())];
}

void ServerUser::post(const ListedKey& key, const LoadWindow& window, LoadTally& tally) {
    const AuditChoices::Verdict verdict = m_choices.nextVerdict();
    m_list.edit();
    m_list.field(QStringLiteral("IDRESUAUDITCSA")).setAsString(verdict.result);
    m_list.field(QStringLiteral("DSOBSAUDITCSA")).setAsString(verdict.observation);
    m_list.post();
    const csa::ChangePacket changes = m_list.changePacket();
    const Acknowledged posted{
        csaKeyText(key.company, key.employee, key.client, key.date.date().toString(Qt::ISODate), key.number),
        verdict.result, verdict.observation, window.nowNs()};
    csa::CallReply reply;
    timedCall(CallKind::Post, window, tally,
              [&] { reply = m_client.send(QStringLiteral("SetServPres"), {QCborValue(changes.bytes())}); });
    if (reply.ok)
        tally.acknowledged.append(posted);
    else if (reply.errorCode == kConflict)
        ++tally.conflicts;
    else
        tally.addError(QStringLiteral("SetServPres: %1 (%2)").arg(reply.errorMessage, reply.errorCode));
}
