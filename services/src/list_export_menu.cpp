#include "csa/contracts/calls.h"
#include "csa/export/list_export.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdbgrid.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace csa {

namespace {

const QString kXlsxFilter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
const QString kCsvFilter = QStringLiteral("CSV separado por ponto e vírgula (*.csv)");
// The list's own screen, as the print log names what was printed.
const QString kListCode = QStringLiteral("KOV01500");

// The grid's columns in the order they stand on screen.
QList<GridColumn> columnsOnScreen(const TDBGrid& grid) {
    QList<GridColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < grid.columns().size(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << grid.columns().at(logical);
    }
    return columns;
}

// The situation as the legend names its picture (the grid draws it instead of a text).
QString situationText(const QString& situation, const QString& cht) {
    if (situation == QLatin1String("R") || !cht.isEmpty())
        return QStringLiteral("CSA com CHT Gerada");
    if (situation == QLatin1String("C"))
        return QStringLiteral("CSA Confirmada");
    return QStringLiteral("CSA Pendente");
}

// The path with the suffix of its format; the format by the suffix typed, else by the filter picked.
ExportFormat formatOf(QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    const bool csv = filter == kCsvFilter;
    path += csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return csv ? ExportFormat::Csv : ExportFormat::Xlsx;
}

} // namespace

// "Exportar lista...": the listed CSAs, with the grid's columns, to a spreadsheet file; the export is
// recorded in the print log.
void TfrmContServAss::mnuExportarClick() {
    QString filter;
    QString path = prompter().saveFileName(QStringLiteral("Exportar lista"),
                                           QDir::home().filePath(QStringLiteral("CSAs.xlsx")),
                                           kXlsxFilter + QStringLiteral(";;") + kCsvFilter, &filter);
    if (path.isEmpty())
        return;
    const ExportFormat format = formatOf(path, filter);
    ExportList list = gridExport(*cdsServPres, columnsOnScreen(*dbgPadrao));
    const int situation = cdsServPres->fieldIndex(QStringLiteral("IDSITSERVPREST"));
    const int cht = cdsServPres->fieldIndex(QStringLiteral("NRSEQUCHT"));
    for (qsizetype column = 0; column < list.columns.size(); ++column) {
        if (columnsOnScreen(*dbgPadrao).at(column).fieldName != QLatin1String("IDSITSERVPREST"))
            continue;
        list.columns[column].title = QStringLiteral("Situação");
        list.columns[column].value = [set = cdsServPres, situation, cht](int row) {
            return QVariant(
                situationText(set->valueAt(row, situation).toString(), set->valueAt(row, cht).toString()));
        };
    }
    bool written = false;
    {
        const std::unique_ptr<Progress> progress =
            prompter().progress(QStringLiteral("Exportando %1 CSAs...").arg(list.rows), list.rows);
        written = exportList(list, path, format, *progress);
    }
    if (!written)
        return;
    const TFILTRO& filtro = Cli_kov01501::Filtro;
    calls::SetImpressaoRel(*netContServAss, this, kListCode,
                           format == ExportFormat::Csv ? QStringLiteral("C") : QStringLiteral("X"),
                           filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc,
                           filtro.dtServIni, filtro.dtServFin, {}, {}, list.rows);
    prompter().information(
        QStringLiteral("Lista exportada: %1 CSAs em %2.").arg(list.rows).arg(QDir::toNativeSeparators(path)));
}

} // namespace csa
