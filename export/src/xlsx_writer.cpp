/*
 * Writes a list as a one-sheet workbook through libxlsxwriter. Formats are created first, then the
 * titles, then the rows from top to bottom while the widest content of each column is tracked;
 * widths, frozen header and filter follow, and closing the workbook produces the file. Two guards
 * cover the early exits: one restores the thread's number locale, the other frees a workbook that
 * was never closed. Library errors from the checked calls become exceptions carrying the path.
 */
#include "csa/data/errors.h"
#include "list_writers.h"

#include <QDateTime>
#include <clocale>
#include <locale.h>
#include <xlsxwriter.h>

namespace csa {

namespace {

constexpr double kDateWidth = 11;
constexpr double kDateTimeWidth = 17;
constexpr int kWidestColumn = 60;
constexpr int kPadding = 2;

[[noreturn]] void failed(const QString& path, lxw_error error) {
    throw Error(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                    .arg(path, QString::fromUtf8(lxw_strerror(error))));
}

void check(const QString& path, lxw_error error) {
    if (error != LXW_NO_ERROR)
        failed(path, error);
}

lxw_datetime datetimeOf(const QDateTime& moment) {
    return {moment.date().year(), moment.date().month(),  moment.date().day(),
            moment.time().hour(), moment.time().minute(), double(moment.time().second())};
}

// The library prints numbers with the C library, in the numeric format of the thread's locale: under a
// locale with a decimal comma (pt_BR) it would write "1234,5", which no spreadsheet reads as a number.
// While it lives, this thread formats numbers the C way.
class CNumbers {
public:
    // Only the numeric category becomes "C"; the rest is copied from the global locale. uselocale
    // affects the calling thread alone, so other threads keep their formatting.
    CNumbers()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
        , m_previous(m_c ? uselocale(m_c) : nullptr) {}
    ~CNumbers() {
        if (!m_c)
            return;
        // The previous locale goes back first, because a locale must not be freed while the thread
        // still uses it.
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    // Must stay declared before m_previous: members are initialised in declaration order, and
    // m_previous depends on this one.
    locale_t m_c;
    locale_t m_previous;
};

// The workbook being written; one that was not closed goes without writing a file.
struct Workbook {
    lxw_workbook* book = nullptr;
    ~Workbook() {
        if (book)
            lxw_workbook_free(book);
    }
};

struct Formats {
    lxw_format* header;
    lxw_format* date;
    lxw_format* dateTime;
    // Holds an entry for every column, null where the column is not a number, so that the list's
    // column index fits here unchanged.
    QList<lxw_format*> numbers; // by column
};

Formats formatsFor(lxw_workbook* book, const ExportList& list) {
    Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book), {}};
    format_set_bold(formats.header);
    format_set_num_format(formats.date, "dd/mm/yyyy");
    format_set_num_format(formats.dateTime, "dd/mm/yyyy hh:mm");
    for (const ExportColumn& column : list.columns) {
        lxw_format* number = nullptr;
        if (column.kind == CellKind::Number) {
            number = workbook_add_format(book);
            // Two decimals give #,##0.00 and none gives #,##0. Comma and point are the file
            // format's own notation; the spreadsheet shows the separators of its user's locale.
            const QByteArray pattern =
                column.decimals > 0 ? "#,##0." + QByteArray(column.decimals, '0') : QByteArray("#,##0");
            format_set_num_format(number, pattern.constData());
        }
        formats.numbers << number;
    }
    return formats;
}

} // namespace

bool writeXlsx(const ExportList& list, const QString& path, const RowsWritten& written) {
    // Declared before the workbook so that it stays in force until closing is done, when numbers
    // such as column widths are still printed.
    const CNumbers numbers;
    lxw_workbook_options options{};
    // A finished row cannot be revisited in this mode, so cells must be written row by row,
    // downwards.
    options.constant_memory = LXW_TRUE; // rows go to a temporary file as they are written
    Workbook workbook{workbook_new_opt(path.toLocal8Bit().constData(), &options)};
    if (!workbook.book)
        failed(path, LXW_ERROR_CREATING_XLSX_FILE);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, "CSAs");
    const Formats formats = formatsFor(workbook.book, list);
    // Three columns give index 2; the minimum of 1 keeps an empty column list at index 0 instead
    // of -1.
    const auto lastColumn = lxw_col_t(qMax<qsizetype>(list.columns.size(), 1) - 1);

    QList<double> widths;
    for (qsizetype column = 0; column < list.columns.size(); ++column) {
        const QString& title = list.columns.at(column).title;
        // Widths start from the title: one of 8 characters gives 10.
        widths << double(title.size() + kPadding);
        check(path, worksheet_write_string(sheet, 0, lxw_col_t(column), title.toUtf8().constData(),
                                           formats.header));
    }
    for (int row = 0; row < list.rows; ++row) {
        // Row 0 holds the titles, so list row 0 lands on sheet row 1.
        const auto at = lxw_row_t(row + 1);
        for (qsizetype column = 0; column < list.columns.size(); ++column) {
            const ExportColumn& cell = list.columns.at(column);
            const QVariant value = cell.value(row);
            if (!value.isValid() || value.isNull())
                continue;
            const auto col = lxw_col_t(column);
            switch (cell.kind) {
            case CellKind::Date: {
                const QDateTime moment = value.toDateTime();
                // Chosen cell by cell, so one column may mix plain dates with dates that show a
                // time.
                const bool midnight = moment.time() == QTime(0, 0);
                lxw_datetime stamp = datetimeOf(moment);
                check(path, worksheet_write_datetime(sheet, at, col, &stamp,
                                                     midnight ? formats.date : formats.dateTime));
                // A single cell with a time is enough to widen the whole column from 11 to 17.
                // Number cells do not widen theirs, which keeps the title's width.
                widths[column] = qMax(widths[column], midnight ? kDateWidth : kDateTimeWidth);
                break;
            }
            case CellKind::Number:
                check(path,
                      worksheet_write_number(sheet, at, col, value.toDouble(), formats.numbers.at(column)));
                break;
            case CellKind::Text: {
                const QString text = value.toString();
                if (text.isEmpty())
                    break;
                check(path, worksheet_write_string(sheet, at, col, text.toUtf8().constData(), nullptr));
                // The limit applies before the padding: 12 characters ask for 14, and 100
                // characters ask for 62. Longer text is still stored whole.
                widths[column] =
                    qMax(widths[column], double(qMin<qsizetype>(text.size(), kWidestColumn) + kPadding));
                break;
            }
            }
        }
        if ((row + 1) % kExportProgressRows == 0 && !written(row + 1))
            return false;
    }
    if (!written(list.rows))
        return false;
    // Widths are final only after the last row has been seen, which is why they are set after the
    // data.
    for (qsizetype column = 0; column < widths.size(); ++column)
        check(path,
              worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths.at(column), nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    // The filter spans the titles and all data rows: 250 rows give sheet rows 0 to 250, and an
    // empty list covers the title row alone.
    check(path, worksheet_autofilter(sheet, 0, 0, lxw_row_t(qMax(list.rows, 0)), lastColumn));
    // workbook_close frees the workbook even when it fails, so the pointer is cleared beforehand
    // to keep the destructor from freeing it again.
    const lxw_error closed = workbook_close(std::exchange(workbook.book, nullptr));
    check(path, closed);
    return true;
}

} // namespace csa
