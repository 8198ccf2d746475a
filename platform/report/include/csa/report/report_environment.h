#pragma once

#include <QDateTime>
#include <QString>

namespace csa::report {

// What a report's texts know of the run beyond its data: {company}, {screen}, {operator} and the moment
// of {today} and {now}.
struct ReportEnvironment {
    QString company;
    QString screen;
    QString operatorCode;
    QDateTime moment; // wall clock; the current one when null
};

} // namespace csa::report
