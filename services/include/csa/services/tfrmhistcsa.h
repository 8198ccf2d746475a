#pragma once

#include "csa/forms/modal_form.h"

#include <QList>

class QTableWidget;

namespace csa {

// One row of the history dialog, as shown.
struct HistoryLine {
    QString moment; // dd/MM/yyyy HH:mm:ss
    QString operatorCode;
    QString change; // "Auditoria: Conforme → Não - Conforme"
    QString address;
};

// "Histórico da CSA": the rows of one CSA's history as given (newest first), read-only, with the CSA it
// belongs to above them and "Fechar" under them.
class TfrmHistCSA : public ModalForm {
    Q_OBJECT
public:
    TfrmHistCSA(const QString& csa, const QList<HistoryLine>& lines, QWidget* parent = nullptr);

    QLabel* lblCSA;
    QTableWidget* tblHistorico;
    QLabel* lblSemHistorico; // shown instead of the table when there are no rows
    QToolButton* sbtFechar;
};

} // namespace csa
