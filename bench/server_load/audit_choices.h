#pragma once

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// What one user audits next, the same way whether it goes through the server or straight to the database:
// a month at random, a CSA at random among those of the list that the auditor may audit (not yet audited,
// or audited by this auditor), and a verdict "CO" or "NC" with an observation that names the post.
class AuditChoices {
public:
    AuditChoices(QList<QDate> months, QString auditor, int user);

    // First and last day of a month at random.
    QDate firstDay();
    static QDate lastDay(QDate first) { return first.addMonths(1).addDays(-1); }

    const QString& auditor() const { return m_auditor; }
    bool mayAudit(const QString& previousAuditor) const {
        return previousAuditor.isEmpty() || previousAuditor == m_auditor;
    }

    qint64 below(qint64 count) { return qint64(m_random.bounded(quint64(count))); } // 0 <= n < count

    struct Verdict {
        QString result;      // IDRESUAUDITCSA
        QString observation; // DSOBSAUDITCSA, unique per post
    };
    Verdict nextVerdict();

private:
    QList<QDate> m_months;
    QString m_auditor;
    int m_user;
    qint64 m_posts = 0;
    QRandomGenerator m_random;
};
