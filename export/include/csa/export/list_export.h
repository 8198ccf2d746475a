#pragma once

#include "csa/widgets/grid_column.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace csa {

class Progress;
class RecordSet;

enum class ExportFormat { Csv, Xlsx };
enum class CellKind { Text, Date, Number };

// One column of an exported list: its title and how its cells read. `value` gives the cell of a row: a
// QString for text, a QDateTime for a date (its time of day kept when it is not midnight), a double for a
// number; an invalid or empty value leaves the cell empty.
struct ExportColumn {
    QString title;
    CellKind kind = CellKind::Text;
    int decimals = 0; // of a number
    std::function<QVariant(int row)> value;
};

struct ExportList {
    QList<ExportColumn> columns;
    int rows = 0;
};

// Rows between two reports of progress.
inline constexpr int kExportProgressRows = 1000;

// Writes the list to `path`: CSV as a Brazilian spreadsheet opens it (UTF-8 with BOM, ";" between cells,
// decimal comma, dd/MM/yyyy) or XLSX (typed date and number cells, bold frozen header, auto-filter, column
// widths). The file appears only whole: it is written beside `path` under another name and renamed over
// it at the end, so a cancelled or failed export leaves no file and an existing one as it was. Returns
// false when the user cancelled; throws csa::Error when the file cannot be written.
bool exportList(const ExportList& list, const QString& path, ExportFormat format, Progress& progress);

// The rows of a record set as a grid with those columns shows them: titles (the field's label when the
// column has none), texts through the set's text hooks, date-time fields as dates, numbers as numbers.
ExportList gridExport(RecordSet& set, const QList<GridColumn>& columns);

} // namespace csa
