/*
 * Draws one user's choices from a generator seeded with 7919 plus the user number, so the same
 * calls give the same sequence in every run, while a post counter numbers the observations.
 */
#include "audit_choices.h"

AuditChoices::AuditChoices(const AuditPlan& plan, int user)
    : m_plan(plan)
    , m_user(user)
    , m_random(quint32(7919 + user)) {}

QDate AuditChoices::firstDay() {
    return m_plan.months[below(m_plan.months.size())];
}

AuditChoices::Verdict AuditChoices::nextVerdict() {
    ++m_posts;
    return {below(2) ? QStringLiteral("CO") : QStringLiteral("NC"),
            QStringLiteral("Auditoria de carga %1: usuário %2, verificação %3")
                .arg(m_plan.load)
                .arg(m_user)
                .arg(m_posts)};
}
