/*
 * Turns the rows of a record set into an exportable list and puts such a list on disk as CSV or
 * XLSX. The list holds no cell data: its columns carry functions that read the set when the writer
 * asks for a cell. The set must therefore outlive the export and keep its rows and fields
 * unchanged meanwhile. Both formats are written to a temporary file that replaces the target only
 * after the writer has returned true.
 */
#include "csa/export/list_export.h"

#include "csa/data/errors.h"
#include "csa/data/recordset.h"
#include "csa/lib/prompts.h"
#include "list_writers.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>

namespace csa {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
    throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why));
}

bool exportCsv(const ExportList& list, const QString& path, const RowsWritten& written) {
    QSaveFile file(path); // a temporary file beside it, renamed over it by commit()
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    if (!writeCsv(list, file, written))
        return false; // the temporary file goes with `file`
    // Write errors that buffering held back surface here, so the result has to be checked even
    // though every line was accepted.
    if (!file.commit())
        cannotWrite(path, file.errorString());
    return true;
}

bool exportXlsx(const ExportList& list, const QString& path, const RowsWritten& written) {
    const QFileInfo target(path);
    // The temporary file sits in the target's own directory because a rename cannot cross file
    // systems; the XXXXXX is replaced to give a unique name.
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                        QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        cannotWrite(path, part.errorString());
    // Closing keeps the file and its name reserved, while the XLSX writer opens it by name on its
    // own.
    part.close();
    if (!writeXlsx(list, part.fileName(), written))
        return false; // the temporary file is removed with `part`
    // The C rename replaces an existing target on POSIX systems, which QFile::rename refuses to
    // do.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name no longer exists after the rename, so there is nothing left for the
    // destructor to remove.
    part.setAutoRemove(false);
    return true;
}

} // namespace

bool exportList(const ExportList& list, const QString& path, ExportFormat format, Progress& progress) {
    // A false from advance travels through the writer and comes back as the false of a cancelled
    // export.
    const RowsWritten written = [&progress](int rows) { return progress.advance(rows); };
    return format == ExportFormat::Csv ? exportCsv(list, path, written) : exportXlsx(list, path, written);
}

ExportList gridExport(RecordSet& set, const QList<GridColumn>& columns) {
    ExportList list;
    // The row count is taken once, here; rows added to the set later are not exported.
    list.rows = set.recordCount();
    RecordSet* rows = &set;
    for (const GridColumn& column : columns) {
        const int field = set.fieldIndex(column.fieldName);
        // An unknown field name stops the export before a file has been touched.
        if (field < 0)
            throw Error(QStringLiteral("Coluna sem campo na lista: %1").arg(column.fieldName));
        const FieldDef& def = set.fields().at(field);
        ExportColumn exported{
            column.title.isEmpty() ? def.displayLabel() : column.title, CellKind::Text, 0, {}};
        switch (def.type) {
        case FieldType::DateTime:
            exported.kind = CellKind::Date;
            // The lambda outlives this loop, so it captures the set's pointer and the field index
            // by value.
            exported.value = [rows, field](int row) { return rows->valueAt(row, field); };
            break;
        case FieldType::Float:
        case FieldType::Integer:
            exported.kind = CellKind::Number;
            // Floats get two decimals and integers none, so 7.5 appears as 7,50 in the CSV.
            exported.decimals = def.type == FieldType::Float ? 2 : 0;
            exported.value = [rows, field](int row) { return rows->valueAt(row, field); };
            break;
        case FieldType::String:
        case FieldType::Blob:
            exported.value = [rows, field](int row) { return QVariant(rows->displayTextAt(row, field)); };
            break;
        }
        list.columns << exported;
    }
    return list;
}

} // namespace csa
