/*
 * Accumulates a definition's totals row by row. The constructor resolves field names to columns
 * once, add feeds a row to the totals whose condition it meets, startGroup clears those tied to a
 * group, and text formats the current value. The running entries point into the definition, which
 * must therefore outlive this object.
 */
#include "report_totals.h"

#include "csa/data/recordset.h"
#include "csa/lib/consiste.h"
#include "display_format.h"

namespace csa::report {

namespace {

const QString kZeroHours = QStringLiteral("00:00");

} // namespace

Totals::Totals(const Definition& definition, const RecordSet* rows)
    : m_rows(rows) {
    for (const Total& total : definition.totals) {
        Running running{&total};
        if (rows) {
            // A column of -1 marks a total without a field, and a whereColumn of -1 one without a
            // condition.
            running.column = total.of.isEmpty() ? -1 : rows->fieldIndex(total.of);
            running.whereColumn = total.whereField.isEmpty() ? -1 : rows->fieldIndex(total.whereField);
        }
        running.hours = kZeroHours;
        m_running << running;
    }
}

// Call this before adding the group's first row, or that row's values are cleared too.
void Totals::startGroup(int group) {
    for (Running& running : m_running) {
        if (running.total->reset == group) {
            running.count = 0;
            running.sum = 0;
            running.hours = kZeroHours;
        }
    }
}

void Totals::add(int row) {
    for (Running& running : m_running) {
        if (running.whereColumn >= 0) {
            const FieldDef& field = m_rows->fields().at(running.whereColumn);
            // The condition compares unformatted display text, not raw values; a mismatch skips
            // this total only.
            if (displayText(m_rows->valueAt(row, running.whereColumn), field.type, QString()) !=
                running.total->whereValue)
                continue;
        }
        ++running.count;
        // A null cell converts to 0 and leaves the sum unchanged.
        if (running.total->kind == Total::Kind::Sum)
            running.sum += m_rows->valueAt(row, running.column).toDouble();
        else if (running.total->kind == Total::Kind::Hours)
            running.hours =
                Consiste::AdicionaHtoH(running.hours, m_rows->valueAt(row, running.column).toString());
    }
}

QString Totals::text(int total, const QString& format) const {
    const Running& running = m_running.at(total);
    switch (running.total->kind) {
    case Total::Kind::Count:
        return displayText(running.count, FieldType::Integer, format);
    case Total::Kind::Sum:
        return displayText(running.sum, FieldType::Float, format);
    case Total::Kind::Hours:
        break;
    }
    // Hours are kept as text, so the format is not applied.
    return running.hours;
}

} // namespace csa::report
