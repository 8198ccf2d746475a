#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <mutex>

namespace csa {

// How refused sign-ons slow down whoever keeps guessing. An operator code and an address each have a few
// free failures; every failure beyond them locks that code, or that address, for a time that starts at
// firstLockoutMs and doubles with each further failure up to maxLockoutMs. Failures are forgotten
// forgetAfterMs after the latest.
struct SignOnThrottleSettings {
    int freeFailuresPerOperator = 3;
    int freeFailuresPerAddress = 10;
    int firstLockoutMs = 2000;
    int maxLockoutMs = 5 * 60 * 1000;
    int forgetAfterMs = 15 * 60 * 1000;
};

// The refused sign-ons of a server, by operator code and by address, shared by all its connections and
// safe on every thread. While a code or an address is locked, a sign-on for it is refused without its
// password being checked, so guessing costs the server nothing and tells nothing; once past its free
// failures, a code or an address has one sign-on checked at a time. A sign-on that succeeds clears its
// operator code's failures, and at its address the failures made on that code there (an office's typos
// do not add up against the office); those on other codes stay. Other operators never wait.
class SignOnThrottle {
public:
    // A monotonic clock in milliseconds; empty: the system's.
    using Clock = std::function<qint64()>;

    explicit SignOnThrottle(SignOnThrottleSettings settings = {}, Clock clock = {});

    // One sign-on being checked: admitted or not, it ends as a success, a failure, or neither (the check
    // itself failed) when it goes.
    class Attempt {
    public:
        Attempt(Attempt&& other) noexcept;
        Attempt& operator=(Attempt&&) = delete;
        Attempt(const Attempt&) = delete;
        Attempt& operator=(const Attempt&) = delete;
        ~Attempt();

        bool admitted() const { return m_throttle != nullptr; }
        void succeeded();
        void failed();

    private:
        friend class SignOnThrottle;
        Attempt(SignOnThrottle* throttle, QString operatorKey, QString addressKey);

        SignOnThrottle* m_throttle;
        QString m_operatorKey;
        QString m_addressKey;
    };

    Attempt begin(const QString& operatorCode, const QHostAddress& address);

    // The key an operator code is counted under: the code in capitals when it is well formed (letters
    // and digits, up to 12), else one key for every malformed code.
    static QString operatorKey(const QString& operatorCode);
    // The key an address is counted under: an IPv4 address, or the /64 network of an IPv6 one.
    static QString addressKey(const QHostAddress& address);

private:
    struct Record {
        int failures = 0;
        int checking = 0;
        qint64 lastFailureMs = 0;
        qint64 lockedUntilMs = 0;
    };
    using Records = QHash<QString, Record>;

    qint64 now() const;
    // The key a record is kept under (one shared key once the table is full), its stale failures
    // forgotten.
    QString place(Records& records, const QString& key, qint64 now);
    bool admits(const Record& record, int freeFailures, qint64 now) const;
    void finish(const QString& operatorKey, const QString& addressKey, int outcome);
    void fail(Record& record, int freeFailures, qint64 now, const QString& what);

    const SignOnThrottleSettings m_settings;
    const Clock m_clock;
    std::mutex m_mutex;
    Records m_operators;
    Records m_addresses;
    Records m_pairs; // failures by operator code at an address
};

} // namespace csa
