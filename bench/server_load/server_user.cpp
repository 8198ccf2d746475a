/*
 * Plays one auditor's round against the server: it fetches a month's list into a record set, draws
 * a row, makes the three detail calls and sends an edited verdict as a change packet. The steps
 * share the record set and the key of the drawn row, so list() must come before choose(), and
 * detail() and post() may run only after choose() has returned true. Timings, errors and
 * acknowledged verdicts go into the tally that the caller passes in.
 */
#include "server_user.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/net/call.h"

namespace {

// 256 * 2^20 = 268,435,456 bytes.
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
    // The clock is read anew for each step, after the one before has returned, so no step's
    // latency includes the time of an earlier one.
    list(window.nowNs(), window, tally);
    if (!choose())
        return;
    detail(window.nowNs(), window, tally);
    post(window.nowNs(), window, tally);
}

void ServerUser::list(qint64 dueNs, const LoadWindow& window, LoadTally& tally) {
    const QDate first = m_choices.firstDay();
    QByteArray packet;
    // The timed part only fetches the bytes. Unpacking them into the record set comes after it and
    // so stays out of the latency.
    const bool measured = timedCall(CallKind::List, dueNs, window, tally, [&] {
        packet = m_client
                     .call(QStringLiteral("GetServPres"), {day(first), day(AuditChoices::lastDay(first)),
                                                           QString(), QString(), QString(), QString()})
                     .result.toByteArray();
    });
    m_list.loadPacket(csa::DataPacket(packet));
    // Every list is loaded, since choose() needs it, but its rows count only when the call itself
    // was measured.
    if (measured)
        tally.listedRows += m_list.recordCount();
}

bool ServerUser::choose() {
    const int auditorColumn = m_list.fieldIndex(QStringLiteral("CDOPERAUDITCSA"));
    QList<int> candidates;
    for (int row = 0; row < m_list.recordCount(); ++row) {
        if (m_choices.mayAudit(m_list.valueAt(row, auditorColumn).toString()))
            candidates.append(row);
    }
    if (candidates.isEmpty())
        return false;
    // The candidates are row numbers of the list: with rows 2, 5 and 9 allowed, a draw of 1 makes
    // row 5 current. The return above keeps the draw from being made over zero candidates.
    m_list.moveTo(candidates[m_choices.below(candidates.size())]);
    m_key = {m_list.field(QStringLiteral("CDEMPRESA")).asString(),
             m_list.field(QStringLiteral("CDFUNC")).asString(),
             m_list.field(QStringLiteral("CDCLIENTE")).asString(),
             m_list.field(QStringLiteral("NRSERVPREST")).asString(),
             m_list.field(QStringLiteral("DTSERVPREST")).asDateTime()};
    return true;
}

void ServerUser::detail(qint64 dueNs, const LoadWindow& window, LoadTally& tally) {
    // The three calls take the same five key values, each in an order of its own, so an argument
    // list cannot be copied from one to another.
    const QCborValue date = csa::encodeArgument(m_key.date);
    timedCall(CallKind::Description, dueNs, window, tally, [&] {
        m_client.call(QStringLiteral("GetDescServPres"),
                      {m_key.client, m_key.number, date, m_key.company, m_key.employee});
    });
    timedCall(CallKind::Horario, window, tally, [&] {
        m_client.call(QStringLiteral("GetHorario"),
                      {m_key.company, m_key.employee, m_key.client, m_key.number, date});
    });
    timedCall(CallKind::Activities, window, tally, [&] {
        m_client.call(QStringLiteral("GetAtivCSA"),
                      {m_key.company, date, m_key.employee, m_key.client, m_key.number});
    });
}

// The record set keeps the verdict when the server took it, as the screen does, so that a later post of
// the same list carries only its own change.
void ServerUser::post(qint64 dueNs, const LoadWindow& window, LoadTally& tally) {
    const AuditChoices::Verdict verdict = m_choices.nextVerdict();
    m_list.edit();
    m_list.field(QStringLiteral("IDRESUAUDITCSA")).setAsString(verdict.result);
    m_list.field(QStringLiteral("DSOBSAUDITCSA")).setAsString(verdict.observation);
    m_list.post();
    const csa::ChangePacket changes = m_list.changePacket();
    // Built before the call, so that its time is that of sending; checkUpdates() sorts by it to
    // find the last verdict. The key text must have the same parts and day format as in
    // readStoredAudits(), or the two would not match.
    const Acknowledged posted{csaKeyText(m_key.company, m_key.employee, m_key.client,
                                         m_key.date.date().toString(Qt::ISODate), m_key.number),
                              verdict.result, verdict.observation, window.nowNs()};
    csa::CallReply reply;
    timedCall(CallKind::Post, dueNs, window, tally,
              [&] { reply = m_client.send(QStringLiteral("SetServPres"), {QCborValue(changes.bytes())}); });
    if (reply.ok) {
        m_list.mergeChangeLog();
        tally.acknowledged.append(posted);
        return;
    }
    // Takes the refused edit back, or it would travel again in the change packet of the next post.
    m_list.cancelUpdates();
    if (reply.errorCode == kConflict)
        ++tally.conflicts;
    else
        tally.addError(QStringLiteral("SetServPres: %1 (%2)").arg(reply.errorMessage, reply.errorCode));
}
