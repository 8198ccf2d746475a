#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace csa::methods {

// The key of one CSA: company E, employee F, client C, service date D and number N.
struct CsaKey {
    QString company;
    QString employee;
    QString client;
    QDate date;
    QString number;

    // "A.CDEMPRESA = ? AND ..." over the table aliased `alias`, and the values in that order.
    QString condition(const QString& alias) const;
    QVariantList values() const;
};

} // namespace csa::methods
