#pragma once

#include "csa/forms/tfrmrotigeral.h"

#include <QDateTime>

class QGroupBox;
class QLabel;

namespace csa {

class TDateEditPlus;
class TfrmContServAss;
class TMaskEdit;
class TNumberEdit;

// The activity entry dialog: one activity of the current service record of the main window, of the kind
// given to CriaAtivCSA ("PROJETO": the current schedule item of the project list; "GERAIS": the current
// general activity). Created on demand by CriaAtivCSA and released when it closes.
class TfrmAtivCSA : public TfrmRotiGeral {
    Q_OBJECT
public:
    explicit TfrmAtivCSA(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormActivate() override; // the pre-fill of the start from the CSA's last activity
    void FormClose(CloseAction& action) override;
    void sbtConfirmaClick() override;

    void depInicExit();
    void medHrInicExit();
    void depFinExit();
    void medHrFinExit();
    void nbePercExit();

    QGroupBox* grbDados;
    QLabel* lblData;
    QLabel* lblHorario;
    QLabel* lblInicial;
    QLabel* lblFinal;
    QLabel* lblPerc;
    TDateEditPlus* depInic;
    TMaskEdit* medHrInic;
    TDateEditPlus* depFin;
    TMaskEdit* medHrFin;
    TNumberEdit* nbePerc;

private:
    void createMessages();
    void createDataGroup();
    void connectExits();

    // Moves the focus to `control` and shows the catalog message `key` as an error (aborts).
    void fail(QWidget* control, const QString& key) const;
    void checkHour(TMaskEdit* hour) const;
    void checkPercentRange() const;

    // Steps of the confirmation, in their order.
    void checkEntries() const;
    void checkSpan(const QDateTime& start, const QDateTime& end, const QDateTime& limit) const;
    void checkServer(TfrmContServAss& main, QDateTime start) const;
    void scanOverlaps(TfrmContServAss& main, const QDateTime& start, const QDateTime& end) const;
    void writeActivity(TfrmContServAss& main, const QDateTime& start, const QDateTime& end) const;
    void storeActivities(TfrmContServAss& main) const;
};

namespace Cli_kov01503 {
// Creates the activity dialog for the activity kind `stTipo` ("PROJETO" or "GERAIS") unless one exists,
// shows it modally and, once it returns, restores it to normal state.
void CriaAtivCSA(const QString& stTipo);
} // namespace Cli_kov01503

} // namespace csa
