#pragma once

#include "csa/forms/tfrmrotigeral.h"

namespace csa {

// The activity entry dialog: one activity of the current service record of the main window. Created on
// demand by CriaAtivCSA and released when it closes.
class TfrmAtivCSA : public TfrmRotiGeral {
    Q_OBJECT
public:
    explicit TfrmAtivCSA(QWidget* parent = nullptr);

    void FormClose(CloseAction& action) override;
};

namespace Cli_kov01503 {
// Creates the activity dialog for the activity kind `stTipo` ("PROJETO" or "GERAIS") unless one exists,
// shows it modally and, once it returns, restores it to normal state.
void CriaAtivCSA(const QString& stTipo);
} // namespace Cli_kov01503

} // namespace csa
