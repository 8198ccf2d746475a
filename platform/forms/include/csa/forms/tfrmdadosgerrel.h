#pragma once

#include "csa/forms/modal_form.h"

class QComboBox;

namespace csa {

class TReportDesignerDialog;

// The base report dialog: the report list cbbReportNames, one entry per report with its code, the
// report code label lblCodRel (the code prefix of the screen's report definitions), the report engine
// rpddPadrao, the commands sbtVisualizar (preview), sbtImprimir (print), sbtDesenhar (design) and
// sbtFechar, and the dialog's own controls in panDados.
//
// Its creation fills the list from the definitions "<prefix><code>.QR2" found in the engine's folder
// (entry name from the definition's title, code from the file name). The commands run the engine on the
// selected report; a definition that is missing is reported with the catalog's Arq_Rel_Err (report code
// and folder). Designing without any report asks for a title (NovoCaption, NovoPrompt) and starts a new
// definition with the next free code. The catalog is the derived dialog's.
class TfrmDadosGerRel : public ModalForm {
    Q_OBJECT
public:
    explicit TfrmDadosGerRel(QWidget* parent = nullptr);

    void FormCreate() override;

    void addReport(const QString& name, const QString& code);
    // Fills the list again from the definitions found, keeping the selected code when it is still there.
    void fillReportList();
    QString reportCode() const; // code of the selected entry; empty without one
    // The definition file of the selected report: the first six characters of lblCodRel, the report's
    // code and ".QR2"; empty without a selected entry.
    QString reportFileName() const;

    // The user chose another report.
    virtual void cbbReportNamesChange() {}
    // The commands of the report engine, on the selected report.
    virtual void sbtVisualizarClick();
    virtual void sbtImprimirClick();
    virtual void sbtDesenharClick();

    QComboBox* cbbReportNames;
    QLabel* lblCodRel;
    QToolButton* sbtVisualizar;
    QToolButton* sbtImprimir;
    QToolButton* sbtDesenhar;
    QToolButton* sbtFechar;
    TReportDesignerDialog* rpddPadrao;

protected:
    // The selected definition's file name; reports Arq_Rel_Err and aborts when it is missing.
    QString existingReportFile();

private:
    void newReport();
    void updateCommands();
};

} // namespace csa
