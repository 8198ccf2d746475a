#pragma once

#include "csa/forms/tfrmdadosgerrel.h"

class QGroupBox;

namespace csa {

class RecordSet;
class ReportParams;
class TDataSource;
class TDateEditPlus;
class TNetConnection;
struct ReportOutput;

// The report dialog of the screen, with its own server connection, open from its creation to its close.
// Created on demand by CriaRelContServAss and released when it closes.
//
// Before a report query runs it checks the audit period (for the audit report), assembles the report
// data from the server when the main window lists any CSA, and fills the query's parameters from the
// filter, the filter dialog's last period and the audit period. Every report printed or saved as PDF is
// recorded on the server (SetImpressaoRel).
class TfrmRelContServAss : public TfrmDadosGerRel {
    Q_OBJECT
public:
    explicit TfrmRelContServAss(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(CloseAction& action) override;

    // The audit period is enabled (required-entry colour) for the audit report only.
    void cbbReportNamesChange() override;
    void depDtIniAudExit();
    void depDtFinAudExit();
    // Each date check: an empty date fails only with `emptyIsError`; a date that is not valid always.
    void vd_DataIniAud(bool emptyIsError);
    void vd_DataFinAud(bool emptyIsError);
    void vd_Data(); // the final date is not before the initial one
    void rpddPadraoBeforeGetQueryParams(ReportParams& params);

    // The five server calls in one busy indicator, then the day totals of cdsHrTrab and cdsOrdFatu.
    void CarregaDadosRelatorio();
    // The billed and served day totals of every row, from the times of day.
    static void CalculaTotaisDia(RecordSet& set, const QString& billedTotal, const QString& servedTotal);

    QGroupBox* grbAuditoria;
    QLabel* lblDtIniAud;
    TDateEditPlus* depDtIniAud;
    QLabel* lblDtFinAud;
    TDateEditPlus* depDtFinAud;

    TNetConnection* netRelContServAss;
    RecordSet* cdsOrdFatu;
    RecordSet* cdsHrTrab;
    RecordSet* cdsAvaliacao;
    RecordSet* cdsRelServPres;
    RecordSet* cdsPeriodo;
    TDataSource* dtsOrdFatu;
    TDataSource* dtsHrTrab;
    TDataSource* dtsAvaliacao;
    TDataSource* dtsRelServPres;
    TDataSource* dtsPeriodo;

private:
    void createAuditPeriod();
    void createRecordSets();
    void createMessages();
    void setAuditPeriodEnabled(bool enabled);
    void vd_DataAud(TDateEditPlus* box, bool emptyIsError, const QString& emptyKey);
    void recordOutput(const ReportOutput& output);
};

namespace Cli_kov01502 {
// Creates the report dialog unless one exists (behind the hourglass cursor) and shows it modally in
// normal state.
void CriaRelContServAss();
} // namespace Cli_kov01502

} // namespace csa
