#pragma once

#include "csa/report/report_definition.h"

#include <QList>
#include <QString>

namespace csa {
class RecordSet;
}

namespace csa::report {

// The running values of a definition's totals over the rows printed so far.
class Totals {
public:
    // `rows` holds the fields that the totals read (checked beforehand).
    Totals(const Definition& definition, const RecordSet* rows);

    void startGroup(int group); // the totals reset by that group start again
    void add(int row);
    QString text(int total, const QString& format) const;

private:
    struct Running {
        const Total* total;
        int column = -1;
        int whereColumn = -1;
        qint64 count = 0;
        double sum = 0;
        QString hours;
    };

    const RecordSet* m_rows;
    QList<Running> m_running;
};

} // namespace csa::report
