#pragma once

#include "csa/report/report_document.h"
#include "csa/report/report_environment.h"
#include "csa/report/report_params.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QPrinter;
class QWidget;

namespace csa {

class RecordSet;

// A report that reached paper or a file.
struct ReportOutput {
    enum class Kind { Printer, Pdf };
    Kind kind = Kind::Pdf;
    QString fileName; // of the definition
    QString code;     // the definition's file name without ".QR2"
    int rows = 0;     // rows of the report's data
    int pages = 0;
    QString target; // the printer's name or the PDF file
};

// The report engine as a window sees it: the definitions in a folder, the data sources by name, the
// parameter event, and the commands on one definition file:
//   - preview: the report in a window with pages, zoom, print and save as PDF;
//   - print: the system's print dialog, then the printer;
//   - exportPdf: straight into a PDF file;
//   - design: the definition in a plain text editor, checked when it is saved.
// A run reads the definition, raises beforeGetQueryParams with the query's parameter list (a handler
// that throws abandons the run: nothing is laid out, shown or printed), binds the parameters, opens the
// query on the general database and lays the report out behind the busy indicator. A malformed
// definition throws report::DefinitionError (file, line, reason); database failures csa::Error.
class TReportDesignerDialog : public QObject {
    Q_OBJECT
public:
    explicit TReportDesignerDialog(QObject* parent = nullptr);
    ~TReportDesignerDialog() override;

    // The definitions' folder; report::definitionFolder() until set.
    QString folder() const;
    void setFolder(const QString& folder);
    // The path of a definition in the folder; empty when it is missing.
    QString definitionPath(const QString& fileName) const;

    void addDataSource(const QString& name, RecordSet* set);

    report::ReportEnvironment environment;
    std::function<void(ReportParams& params)> beforeGetQueryParams;
    // After every report printed or saved as PDF (never after a preview alone).
    std::function<void(const ReportOutput& output)> afterOutput;
    // How the printer and the PDF file are chosen: the system's print dialog and a file dialog unless
    // replaced. False or an empty name: the user gave up and nothing is output.
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    std::function<QString(QWidget* parent, const QString& suggested)> choosePdfFile;

    report::Document prepare(const QString& fileName, QObject* form = nullptr);
    void preview(const QString& fileName, QWidget* parent);
    bool print(const QString& fileName, QWidget* parent);
    bool exportPdf(const QString& fileName, const QString& pdfPath, QObject* form = nullptr);
    // True when the definition was saved.
    bool design(const QString& fileName, QWidget* parent);

    // Output of a report already laid out (the preview's commands).
    bool printDocument(const report::Document& document, const QString& fileName, QWidget* parent);
    bool savePdf(const report::Document& document, const QString& fileName, QWidget* parent);

private:
    void writePdf(const report::Document& document, const QString& fileName, const QString& pdfPath);
    void reportOutput(const report::Document& document, const QString& fileName, ReportOutput::Kind kind,
                      const QString& target);

    QString m_folder;
    QHash<QString, QPointer<RecordSet>> m_sources;
};

} // namespace csa
