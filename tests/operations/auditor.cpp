/*
 * Carries out an auditor's cycle of list, choice and post, and sorts each outcome into a tally.
 * Both server calls pass through one helper, which separates a lost connection from other failures
 * and times the outage. Posts are numbered from a counter shared between auditors, so their order
 * can be compared across the whole run.
 */
#include "auditor.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/net/call.h"
#include "csa/net/transport.h"

namespace operationstest {

namespace {

// Compared with the auditor stored in each row, so a row this operator has already audited can be
// picked again.
const QString kAuditor = QStringLiteral("MSOUZA");

QCborValue day(QDate date) {
    return csa::encodeArgument(csa::wallClock(date));
}

} // namespace

QString csaKey(const QString& company, const QString& employee, const QString& client, const QDate& day,
               const QString& number) {
    return QStringList{company, employee, client, day.toString(Qt::ISODate), number}.join(QLatin1Char('|'));
}

// The client and the counter are held by reference and must outlive the auditor. Seeding with the
// index gives each auditor its own sequence of choices, the same in each run.
Auditor::Auditor(int index, SessionClient& client, QList<QDate> months, std::atomic<qint64>& order,
                 std::function<void()> pause)
    : m_index(index)
    , m_client(client)
    , m_months(std::move(months))
    , m_order(order)
    , m_pause(std::move(pause))
    , m_random(quint32(index + 1))
    , m_list(QStringLiteral("cdsServPres"), csa::layouts::cdsServPres()) {}

AuditorTally Auditor::tally() const {
    AuditorTally tally = m_tally;
    tally.connections = m_client.connections();
    return tally;
}

void Auditor::fail(const QString& what) {
    if (m_tally.errors++ == 0)
        m_tally.firstError = what;
}

// True means that a reply arrived, not that the server accepted the request; the caller still has
// to check its ok flag.
bool Auditor::answered(const QString& method, const QCborArray& args, csa::CallReply& reply) {
    try {
        reply = m_client.call(method, args);
    } catch (const csa::Error& error) {
        if (error.code() != QLatin1String(csa::kConnectionFailed)) {
            fail(QStringLiteral("%1: %2 (%3)").arg(method, error.message(), error.code()));
            return false;
        }
        ++m_tally.lostCalls;
        // Started only by the first loss in a row, so the gap covers the whole outage: losses at 0
        // and 700 ms and an answer at 1200 ms give 1200. The pause counts too.
        if (!m_sinceLost.isValid())
            m_sinceLost.start();
        m_pause();
        return false;
    }
    ++m_tally.calls;
    if (m_sinceLost.isValid()) {
        m_tally.longestGapMs = qMax(m_tally.longestGapMs, m_sinceLost.elapsed());
        m_sinceLost.invalidate();
    }
    return true;
}

void Auditor::cycle() {
    const QDate first = m_months.at(qsizetype(m_random.bounded(quint32(m_months.size()))));
    csa::CallReply list;
    // The range ends on the month's last day, provided the date given is its first: 2008-03-01
    // plus a month less a day is 2008-03-31.
    if (!answered(QStringLiteral("GetServPres"),
                  {day(first), day(first.addMonths(1).addDays(-1)), QString(), QStringLiteral("T"), QString(),
                   QStringLiteral("T")},
                  list))
        return;
    if (!list.ok)
        return fail(QStringLiteral("GetServPres: ") + list.errorMessage);
    m_list.loadPacket(csa::DataPacket(list.result.toByteArray()));
    // Counts lists loaded, so a cycle that finds nothing to audit is included.
    ++m_tally.cycles;
    const int auditorColumn = m_list.fieldIndex(QStringLiteral("CDOPERAUDITCSA"));
    QList<int> open;
    for (int row = 0; row < m_list.recordCount(); ++row)
        if (const QString auditor = m_list.valueAt(row, auditorColumn).toString();
            auditor.isEmpty() || auditor == kAuditor)
            open << row;
    if (open.isEmpty())
        return;
    m_list.moveTo(open.at(qsizetype(m_random.bounded(quint32(open.size())))));
    // The order number is taken before sending, so it ranks posts by when they were prepared, not
    // by when the server applied them.
    const Post post{csaKey(m_list.field(QStringLiteral("CDEMPRESA")).asString(),
                           m_list.field(QStringLiteral("CDFUNC")).asString(),
                           m_list.field(QStringLiteral("CDCLIENTE")).asString(),
                           m_list.field(QStringLiteral("DTSERVPREST")).asDateTime().date(),
                           m_list.field(QStringLiteral("NRSERVPREST")).asString()),
                    QStringLiteral("auditor %1, post %2").arg(m_index).arg(++m_posts), m_order.fetch_add(1)};
    m_list.edit();
    // The post count has already gone up, so the first post carries NC and the second CO.
    m_list.field(QStringLiteral("IDRESUAUDITCSA"))
        .setAsString(m_posts % 2 ? QStringLiteral("NC") : QStringLiteral("CO"));
    m_list.field(QStringLiteral("DSOBSAUDITCSA")).setAsString(post.observation);
    m_list.post();
    csa::CallReply reply;
    // Without a reply the outcome cannot be known, so the post is kept apart from the acknowledged
    // ones.
    if (!answered(QStringLiteral("SetServPres"), {QCborValue(m_list.changePacket().bytes())}, reply)) {
        m_tally.unknown << post;
        return;
    }
    if (reply.ok)
        m_tally.acknowledged << post;
    else if (reply.errorCode == QLatin1String("conflict"))
        ++m_tally.conflicts;
    else
        fail(QStringLiteral("SetServPres: %1 (%2)").arg(reply.errorMessage, reply.errorCode));
}

} // namespace operationstest
