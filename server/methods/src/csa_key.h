#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace csa::methods {

class MethodArgs;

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

// The key given as five arguments from `first` on, in the order E, F, C, D, N.
CsaKey csaKeyArgs(const MethodArgs& in, qsizetype first = 0);

} // namespace csa::methods
