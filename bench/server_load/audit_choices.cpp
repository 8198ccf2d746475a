#include "audit_choices.h"

AuditChoices::AuditChoices(QList<QDate> months, QString auditor, int user)
    : m_months(std::move(months))
    , m_auditor(std::move(auditor))
    , m_user(user)
    , m_random(quint32(7919 + user)) {}

QDate AuditChoices::firstDay() {
    return m_months[below(m_months.size())];
}

AuditChoices::Verdict AuditChoices::nextVerdict() {
    ++m_posts;
    return {below(2) ? QStringLiteral("CO") : QStringLiteral("NC"),
            QStringLiteral("Auditoria de carga: usuário %1, verificação %2").arg(m_user).arg(m_posts)};
}
