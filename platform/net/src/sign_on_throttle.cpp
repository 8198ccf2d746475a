/*
 * Slows down password guessing by counting refused sign-ons per operator code and per network
 * address. begin() hands out an Attempt that reports back once through finish(): succeeded,
 * failed, or undecided when it is destroyed unreported. Failures beyond the free ones lock a
 * record for a time that doubles up to a limit. A third table counts failures per pair of operator
 * and address, so that a success takes back just its own. begin() and finish() hold the mutex, on
 * which the helpers that touch the tables rely.
 */
#include "csa/net/sign_on_throttle.h"

#include "csa/net/log_text.h"
#include "server_log.h"

#include <chrono>

namespace csa {

namespace {

// Keys kept at most per kind; beyond them new keys share one record, so a flood of made-up codes or
// addresses throttles itself instead of growing the table.
constexpr int kMaxRecords = 100000;
const QString kMalformedOperator = QStringLiteral("(inválido)");
const QString kOverflow = QStringLiteral("(excesso)");

constexpr int kSucceeded = 1;
constexpr int kFailed = -1;
constexpr int kUndecided = 0;

} // namespace

SignOnThrottle::SignOnThrottle(SignOnThrottleSettings settings, Clock clock)
    : m_settings(settings)
    , m_clock(std::move(clock)) {}

// Codes that differ only in case share a record, and all malformed ones share another, so made-up
// codes of that sort do not fill the table.
QString SignOnThrottle::operatorKey(const QString& operatorCode) {
    return isWellFormedOperatorCode(operatorCode) ? operatorCode.toUpper() : kMalformedOperator;
}

QString SignOnThrottle::addressKey(const QHostAddress& address) {
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    // One IPv6 network can supply any number of addresses, so the last 8 of the 16 bytes are
    // zeroed and the whole /64 counts as one.
    Q_IPV6ADDR network = address.toIPv6Address();
    std::fill(std::begin(network.c) + 8, std::end(network.c), quint8(0));
    return QHostAddress(network).toString() + QStringLiteral("/64");
}

qint64 SignOnThrottle::now() const {
    if (m_clock)
        return m_clock();
    // A steady clock, so that a change of the system time neither ends nor extends a lockout.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Returns the key to count under: the given one, or the overflow key when the table is full and
// stays full after the expired records are removed. Records with an attempt in progress are kept,
// as finish() still has to lower their `checking`.
QString SignOnThrottle::place(Records& records, const QString& key, qint64 now) {
    if (records.size() >= kMaxRecords && !records.contains(key)) {
        records.removeIf([this, now](const Records::iterator& it) {
            return it->checking == 0 && now - it->lastFailureMs > m_settings.forgetAfterMs;
        });
        if (records.size() >= kMaxRecords)
            return kOverflow;
    }
    Record& record = records[key];
    // A record whose last failure is long past starts afresh, as if the key were new.
    if (record.checking == 0 && record.failures > 0 && now - record.lastFailureMs > m_settings.forgetAfterMs)
        record = Record();
    return key;
}

// With 3 free failures, a record at 2 admits attempts side by side; at 3, a second one is turned
// away while another is being checked.
bool SignOnThrottle::admits(const Record& record, int freeFailures, qint64 now) const {
    if (now < record.lockedUntilMs)
        return false;
    return record.failures < freeFailures || record.checking == 0; // past the free ones, one at a time
}

SignOnThrottle::Attempt SignOnThrottle::begin(const QString& operatorCode, const QHostAddress& address) {
    const std::lock_guard lock(m_mutex);
    const qint64 at = now();
    const QString byOperator = place(m_operators, operatorKey(operatorCode), at);
    const QString byAddress = place(m_addresses, addressKey(address), at);
    Record& operatorRecord = m_operators[byOperator];
    Record& addressRecord = m_addresses[byAddress];
    // Both records must admit the attempt before either is marked, so a refusal leaves nothing to
    // undo.
    if (!admits(operatorRecord, m_settings.freeFailuresPerOperator, at) ||
        !admits(addressRecord, m_settings.freeFailuresPerAddress, at))
        return Attempt(nullptr, {}, {});
    ++operatorRecord.checking;
    ++addressRecord.checking;
    return Attempt(this, byOperator, byAddress);
}

void SignOnThrottle::finish(const QString& operatorKey, const QString& addressKey, int outcome) {
    const std::lock_guard lock(m_mutex);
    const qint64 at = now();
    Record& operatorRecord = m_operators[operatorKey];
    Record& addressRecord = m_addresses[addressKey];
    --operatorRecord.checking;
    --addressRecord.checking;
    const QString pair = operatorKey + QLatin1Char('\n') + addressKey;
    if (outcome == kSucceeded) {
        // Whoever signed on made those mistakes: they no longer count against the address either.
        operatorRecord = Record{0, operatorRecord.checking, 0, 0};
        // If the address has 5 failures and 2 of them came with this operator, 3 remain. take()
        // removes the pair's record, so the same failures are not deducted twice.
        addressRecord.failures = qMax(0, addressRecord.failures - m_pairs.take(pair).failures);
    } else if (outcome == kFailed) {
        fail(operatorRecord, m_settings.freeFailuresPerOperator, at,
             QStringLiteral("operator ") + operatorKey);
        fail(addressRecord, m_settings.freeFailuresPerAddress, at, QStringLiteral("address ") + addressKey);
        // A pair that finds no room goes uncounted: in a shared record, one operator's success
        // would take back the failures of others.
        if (const QString key = place(m_pairs, pair, at); key == pair) {
            Record& pairRecord = m_pairs[key];
            ++pairRecord.failures;
            pairRecord.lastFailureMs = at;
        }
    }
}

void SignOnThrottle::fail(Record& record, int freeFailures, qint64 now, const QString& what) {
    ++record.failures;
    record.lastFailureMs = now;
    const int beyond = record.failures - freeFailures;
    if (beyond <= 0)
        return;
    // With a first lockout of 1000 ms, the first failure beyond the free ones locks for 1 s, the
    // second for 2 s, the fourth for 8 s. The shift is capped, as one of 64 bits or more would be
    // undefined.
    const qint64 lockout =
        qMin<qint64>(m_settings.maxLockoutMs, qint64(m_settings.firstLockoutMs) << qMin(beyond - 1, 30));
    record.lockedUntilMs = now + lockout;
    qCWarning(lcNetServer).noquote() << QStringLiteral(
                                            "sign-on of %1 locked for %2 s after %3 refused sign-ons")
                                            .arg(what)
                                            .arg(double(lockout) / 1000.0)
                                            .arg(record.failures);
}

SignOnThrottle::Attempt::Attempt(SignOnThrottle* throttle, QString operatorKey, QString addressKey)
    : m_throttle(throttle)
    , m_operatorKey(std::move(operatorKey))
    , m_addressKey(std::move(addressKey)) {}

// The source loses its throttle, so its destructor reports nothing.
SignOnThrottle::Attempt::Attempt(Attempt&& other) noexcept
    : m_throttle(std::exchange(other.m_throttle, nullptr))
    , m_operatorKey(std::move(other.m_operatorKey))
    , m_addressKey(std::move(other.m_addressKey)) {}

// An attempt dropped without a verdict, by an exception say, still has to lower `checking`;
// otherwise a record past its free failures would admit nobody.
SignOnThrottle::Attempt::~Attempt() {
    if (m_throttle)
        m_throttle->finish(m_operatorKey, m_addressKey, kUndecided);
}

void SignOnThrottle::Attempt::succeeded() {
    // Taking the throttle out first makes a second report, and the destructor, do nothing.
    if (SignOnThrottle* throttle = std::exchange(m_throttle, nullptr))
        throttle->finish(m_operatorKey, m_addressKey, kSucceeded);
}

void SignOnThrottle::Attempt::failed() {
    if (SignOnThrottle* throttle = std::exchange(m_throttle, nullptr))
        throttle->finish(m_operatorKey, m_addressKey, kFailed);
}

} // namespace csa
