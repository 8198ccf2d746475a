#pragma once

#include "csa/forms/tfrmdadosgerrel.h"

namespace csa {

class TNetConnection;

// The report dialog of the screen, with its own server connection, open from its creation to its close.
// Created on demand by CriaRelContServAss and released when it closes.
class TfrmRelContServAss : public TfrmDadosGerRel {
    Q_OBJECT
public:
    explicit TfrmRelContServAss(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(CloseAction& action) override;

    TNetConnection* netRelContServAss;
};

namespace Cli_kov01502 {
// Creates the report dialog unless one exists (behind the hourglass cursor) and shows it modally in
// normal state.
void CriaRelContServAss();
} // namespace Cli_kov01502

} // namespace csa
