#pragma once

#include "csa/forms/modal_form.h"

class QComboBox;

namespace csa {

// The base report dialog: the report list cbbReportNames, one entry per report with its code, the
// report code label lblCodRel (the code prefix of the screen's report definitions), the commands
// sbtVisualizar (preview), sbtImprimir (print), sbtDesenhar (design) and sbtFechar, and the dialog's own
// controls in panDados. The report engine plugs into the command handlers; closing is the only command
// the base carries out itself.
class TfrmDadosGerRel : public ModalForm {
    Q_OBJECT
public:
    explicit TfrmDadosGerRel(QWidget* parent = nullptr);

    void addReport(const QString& name, const QString& code);
    QString reportCode() const; // code of the selected entry; empty without one
    // The definition file of the selected report: the first six characters of lblCodRel, the report's
    // code and ".QR2"; empty without a selected entry.
    QString reportFileName() const;

    // The user chose another report.
    virtual void cbbReportNamesChange() {}
    // The commands of the report engine, on the selected report.
    virtual void sbtVisualizarClick() {}
    virtual void sbtImprimirClick() {}
    virtual void sbtDesenharClick() {}

    QComboBox* cbbReportNames;
    QLabel* lblCodRel;
    QToolButton* sbtVisualizar;
    QToolButton* sbtImprimir;
    QToolButton* sbtDesenhar;
    QToolButton* sbtFechar;
};

} // namespace csa
