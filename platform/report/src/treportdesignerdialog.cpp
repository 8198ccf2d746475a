/*
 * Turns a report definition into a preview, a printout or a PDF, and opens the editor for it.
 * prepare does the shared work: it loads the definition, lets a hook fill the parameters, opens
 * the query, picks the rows and lays out the pages. preview, print and exportPdf each start from
 * the document it returns. Output goes through printDocument or writePdf, which both end in
 * reportOutput, so afterOutput is told in the same way however the output was started.
 */
#include "csa/report/treportdesignerdialog.h"

#include "csa/data/recordset.h"
#include "csa/lib/busy.h"
#include "csa/lib/tadoibquery.h"
#include "csa/report/report_definition.h"
#include "csa/report/report_folder.h"
#include "report_editor.h"
#include "report_layout.h"
#include "report_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace csa {

namespace {

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    return dialog.exec() == QDialog::Accepted;
}

QString pdfFileDialog(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"), suggested,
                                        QStringLiteral("Documentos PDF (*.pdf)"));
}

// Date-times bind as the database's wall-clock text, which both backends read as a timestamp.
QVariant bindValue(const QVariant& value) {
    // Other values pass unchanged, including the null that setAsDateTime stores for an invalid
    // date-time.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return value;
}

} // namespace

// Both dialogs are called only through these members, so replacing one affects the direct commands
// and those of the preview window alike.
TReportDesignerDialog::TReportDesignerDialog(QObject* parent)
    : QObject(parent)
    , choosePrinter(systemPrintDialog)
    , choosePdfFile(pdfFileDialog) {}

TReportDesignerDialog::~TReportDesignerDialog() = default;

QString TReportDesignerDialog::folder() const {
    return m_folder.isEmpty() ? report::definitionFolder() : m_folder;
}

void TReportDesignerDialog::setFolder(const QString& folder) {
    m_folder = folder;
}

QString TReportDesignerDialog::definitionPath(const QString& fileName) const {
    return report::definitionPath(folder(), fileName);
}

void TReportDesignerDialog::addDataSource(const QString& name, RecordSet* set) {
    m_sources.insert(name, set);
}

report::Document TReportDesignerDialog::prepare(const QString& fileName, QObject* form) {
    const QString path = definitionPath(fileName);
    if (path.isEmpty())
        throw report::DefinitionError(QDir(folder()).filePath(fileName), 0,
                                      QStringLiteral("arquivo não encontrado"));
    const report::Definition definition = report::loadDefinition(path);

    TADOIBQuery query(QStringLiteral("qryRelatorio"), definition.queryFields);
    QStringList names = definition.parameters;
    if (!definition.sql.isEmpty()) {
        query.setSQL(definition.sql);
        // The query's parameters come first, then the declared ones. ReportParams drops repeats,
        // so a name in both lists appears once.
        names = query.paramNames() + names;
    }
    report::LayoutInput input;
    input.params = ReportParams(names);
    // Has to run before the binding below, since the values it sets are the ones the query is
    // opened with. It also runs before the busy scope begins.
    if (beforeGetQueryParams)
        beforeGetQueryParams(input.params);

    const BusyScope busy(form, BusyReading);
    if (!definition.sql.isEmpty()) {
        // These names all went into input.params above, which is why the result of find is used
        // without a check.
        for (const QString& name : query.paramNames())
            query.ParamByName(name).setValue(bindValue(input.params.find(name)->value()));
        query.Open();
    }
    // Null sets are left out, so a definition that takes its rows from one fails below as an
    // unknown source.
    for (auto source = m_sources.cbegin(); source != m_sources.cend(); ++source)
        if (source.value())
            input.sources.insert(source.key(), source.value());
    // With SQL and no source named, the rows come from the query; another name selects a
    // registered set. With neither SQL nor a source, rows stays null and the report has one pass.
    const bool fromQuery = definition.source == QLatin1String("query") ||
                           (definition.source.isEmpty() && !definition.sql.isEmpty());
    if (fromQuery) {
        input.rows = &query;
        input.rowsName = QStringLiteral("query");
    } else if (!definition.source.isEmpty()) {
        input.rows = input.sources.value(definition.source);
        input.rowsName = definition.source;
        if (!input.rows)
            throw report::DefinitionError(
                definition.file, definition.sourceLine,
                QStringLiteral("fonte de dados \"%1\" desconhecida").arg(definition.source));
    }
    // Inserted after the registered sets, so it replaces one that was also named "query". The
    // query is a local object, and the pointers to it in input hold only until prepare returns.
    input.sources.insert(QStringLiteral("query"), &query);
    input.environment = environment;
    return report::layoutReport(definition, input);
}

void TReportDesignerDialog::preview(const QString& fileName, QWidget* parent) {
    // Declared before the window so that it outlives the reference the window keeps and those the
    // callbacks capture. Printing or saving from the preview uses this same document, without
    // running the query again.
    const report::Document document = prepare(fileName, parent);
    report::ReportPreview window(document, parent);
    window.onPrint = [this, &document, &fileName](QWidget* owner) {
        printDocument(document, fileName, owner);
    };
    window.onSavePdf = [this, &document, &fileName](QWidget* owner) { savePdf(document, fileName, owner); };
    window.exec();
}

bool TReportDesignerDialog::print(const QString& fileName, QWidget* parent) {
    return printDocument(prepare(fileName, parent), fileName, parent);
}

bool TReportDesignerDialog::exportPdf(const QString& fileName, const QString& pdfPath, QObject* form) {
    // Errors from prepare leave as exceptions, so a normal return is always true.
    writePdf(prepare(fileName, form), fileName, pdfPath);
    return true;
}

bool TReportDesignerDialog::printDocument(const report::Document& document, const QString& fileName,
                                          QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document.pageLayout());
    // Set before the dialog is shown, so that it starts from the full page range.
    printer.setFromTo(1, document.pageCount());
    printer.setDocName(document.title);
    // Declining the dialog returns false with nothing printed and nothing reported.
    if (!choosePrinter(printer, parent))
        return false;
    document.print(printer);
    // The output format is read after the dialog, which may have switched the printer to PDF; the
    // kind and target then name a file instead of a printer.
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    reportOutput(document, fileName,
                 printer.outputFormat() == QPrinter::PdfFormat ? ReportOutput::Kind::Pdf
                                                               : ReportOutput::Kind::Printer,
                 target);
    return true;
}

bool TReportDesignerDialog::savePdf(const report::Document& document, const QString& fileName,
                                    QWidget* parent) {
    // The suggested name comes from the document's code: "R1" gives "R1.pdf". An empty answer
    // means that the user cancelled.
    const QString path = choosePdfFile(parent, document.code + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    writePdf(document, fileName, path);
    return true;
}

void TReportDesignerDialog::writePdf(const report::Document& document, const QString& fileName,
                                     const QString& pdfPath) {
    // The report follows the write, so an exception while writing leaves afterOutput uncalled.
    document.writePdf(pdfPath);
    reportOutput(document, fileName, ReportOutput::Kind::Pdf, pdfPath);
}

void TReportDesignerDialog::reportOutput(const report::Document& document, const QString& fileName,
                                         ReportOutput::Kind kind, const QString& target) {
    // The hook is optional; without one the output goes unreported.
    if (afterOutput)
        afterOutput(
            ReportOutput{kind, fileName, document.code, document.rowCount, document.pageCount(), target});
}

bool TReportDesignerDialog::design(const QString& fileName, QWidget* parent) {
    // When no file is found, the editor gets the path the name would have in folder(), so it is
    // not handed an empty one.
    const QString existing = definitionPath(fileName);
    report::ReportEditor editor(existing.isEmpty() ? QDir(folder()).filePath(fileName) : existing, parent);
    editor.exec();
    return editor.saved();
}

} // namespace csa
