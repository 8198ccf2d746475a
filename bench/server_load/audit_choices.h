#pragma once

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// What the users of one load audit: the months they list, who they audit as, and the name of the load,
// which every observation carries so that no post repeats an earlier one.
struct AuditPlan {
    QList<QDate> months; // first days
    QString auditor;
    QString load;
};

// What one user audits next, the same way whether it goes through the server or straight to the database:
// a month at random, a CSA at random among those of the list that the auditor may audit (not yet audited,
// or audited by this auditor), and a verdict "CO" or "NC" with an observation that names the post.
class AuditChoices {
public:
    AuditChoices(const AuditPlan& plan, int user);

    // First and last day of a month at random.
    QDate firstDay();
    static QDate lastDay(QDate first) { return first.addMonths(1).addDays(-1); }

    const QString& auditor() const { return m_plan.auditor; }
    bool mayAudit(const QString& previousAuditor) const {
        return previousAuditor.isEmpty() || previousAuditor == m_plan.auditor;
    }

    qint64 below(qint64 count) { return qint64(m_random.bounded(quint64(count))); } // 0 <= n < count

    struct Verdict {
        QString result;      // IDRESUAUDITCSA
        QString observation; // DSOBSAUDITCSA, unique per post
    };
    Verdict nextVerdict();

private:
    const AuditPlan& m_plan;
    int m_user;
    qint64 m_posts = 0;
    QRandomGenerator m_random;
};
