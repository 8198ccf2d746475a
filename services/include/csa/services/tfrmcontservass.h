#pragma once

#include "csa/forms/tfrmpadrao.h"

#include <QString>
#include <functional>
#include <utility>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QSplitter;

namespace csa {

class TADOIBQuery;
class TBtnPesquisa;
class TDateEditPlus;
class TDBEdit;
class TDBMemo;
class TDBRichEdit;
class TFormatPanel;
class TMaskEdit;
class TNetConnection;

// The boxes of one shift-time group: entry and exit of the 1st and 2nd shift as a date and a time, and
// the total. Their names end in the group's suffix ("Pont" served, "Serv" billed).
struct ShiftTimeBoxes {
    QGroupBox* grbHorario = nullptr;
    QLabel* lblTur1 = nullptr;
    QLabel* lblTur2 = nullptr;
    QLabel* lblEnt1 = nullptr;
    QLabel* lblSai1 = nullptr;
    TDateEditPlus* depDtEnt1 = nullptr;
    TMaskEdit* medHrEnt1 = nullptr;
    TDateEditPlus* depDtSai1 = nullptr;
    TMaskEdit* medHrSai1 = nullptr;
    TDateEditPlus* depDtEnt2 = nullptr;
    TMaskEdit* medHrEnt2 = nullptr;
    TDateEditPlus* depDtSai2 = nullptr;
    TMaskEdit* medHrSai2 = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* medTotal = nullptr;
};

// The main window "Controle de Serviços Associados": the list of service records (CSAs) with the audit
// observation and the legend, the CSA's data with its shift times, its activities and its description.
// Its layout lives in one source file per page; its record sets, queries and catalog in their own.
class TfrmContServAss : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmContServAss(QWidget* parent = nullptr);
    ~TfrmContServAss() override;

    // Closing while the CSA or its description is being edited asks whether to discard the changes.
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(CloseAction& action) override;
    void sbtImprimirClick() override;

    // --- Startup, pages, page loading, refresh and command states -------------------------------------
    void FormCreate() override;
    void FormActivate() override;
    void pgcPadraoChange() override;
    void dtsPadraoStateChange() override;
    void sbtVerificarClick() override;
    void mnuDescricaoClick();
    void CarregaPagina();
    void cdsServPresAfterOpen();
    void cdsServPresAfterScroll();
    void tshFolhaDadosEnter();
    void sbtFiltrarClick();
    void mnuFiltrarClick();
    void dbrDescServChange();
    void dbrDescServKeyPress(QObject* sender, QChar& key);
    void dbeReferenciaKeyPress(QObject* sender, QChar& key);
    // Operator permissions read at creation: "ACSA" (delete, late service dates) and "AUDP" (audit).
    bool temAcesso() const;
    bool temAuditoria() const;
    // The current record is open to the operator for audit.
    bool abertoParaAuditoria() const;
    // The description follows its CSA: it is edited only while the CSA can be (before-edit hook).
    void cdsDescServPresBeforeEdit();
    // Checks the page menu entry of the active page, and only that one.
    void marcaPaginaAtiva();
    // "Confirmar CSA" (entry and button): a pending CSA of a non-empty list that is not being edited.
    void habilitaConfirmarCSA();
    // The project items of employee F, project J and baseline B (up to the date of depAtivFut) and the
    // current CSA's activities in one envelope, then the general activities read again.
    void carregaListasAtividades(const QString& F, const QString& J, const QString& B);

    // --- History of the CSA (history_menu.cpp) -------------------------------------------------------------
    void mnuHistoricoClick();
    void mnuExportarClick(); // list_export_menu.cpp

    // --- Shift times -------------------------------------------------------------------------------------
    void MostraHorarios();  // the sixteen boxes and both totals from the current row of cdsHorario
    void CalculaHoraPont(); // served total into medTotalPont
    void CalculaHoraServ(); // billed total into medTotalServ

    // --- Audit marks, verdict entry, saving and deleting -------------------------------------------------
    // Overrides of this concern, declared here together with their definitions: sbtAlterarClick,
    // sbtConfirmarClick, sbtCancelarClick, sbtExcluirClick.
    void cdsServPresBeforeEdit();
    void cdsServPresBeforePost();
    void cdsServPresAfterPost();
    void dbgPadraoColEnter();
    void dbgPadraoKeyPress(QObject* sender, QChar& key);
    void dbmObservAuditKeyPress(QObject* sender, QChar& key);
    void sbtAlterarClick() override;
    void sbtConfirmarClick() override;
    void sbtCancelarClick() override;
    void sbtExcluirClick() override;
    void dbgPadraoDrawColumnCell(QPainter& painter, const QRect& rect, const struct DrawCellInfo& cell) const;
    QString cdsServPresIDRESUAUDITCSAGetText(const Field& field, bool display) const;
    void cdsServPresIDRESUAUDITCSASetText(Field& field, const QString& text) const;
    // Sends the pending changes of cdsServPres, with those of an edited description, and merges them;
    // on a failure every pending change of both is undone and the error goes on.
    void sendServPresChanges();
    void connectAuditAndSaving(); // wires the handlers of this block; run by the constructor

    // --- Activities page and CSA confirmation --------------------------------------------------------------
    void ckbAtivFutClick();
    void depAtivFutExit();
    void panAtivFutExit();
    void mnuAtividadesClick();
    void dbgAtivProjDblClick();
    void dbgAtivGerDblClick();
    void sbtOKClick();
    QString qryAtivGerIDATIVGERALCSAGetText(const Field& field, bool display) const;
    void qryAtivGerIDATIVGERALCSASetText(Field& field, const QString& text) const;
    QString cdsAtivCSAIDCSAFATURADAGetText(const Field& field, bool display) const;
    QString cdsAtivCSADTHRINIAPROCSAGetText(const Field& field, bool display) const;
    QString cdsAtivCSADTHRFIMAPROCSAGetText(const Field& field, bool display) const;
    void connectActivitiesPage(); // wires the handlers of this block; run by the constructor

    // --- Insertion of a new CSA: service date, references, project and baseline, its post --------------
    void sbtIncluirClick() override;
    void depDtServicoChange();
    void depDtServicoExit();
    // Searches: the precondition and the list before, the picked row into the record after.
    void btpFuncionarioBeforePesq(QObject* sender, bool& proceed);
    void btpClienteBeforePesq(QObject* sender, bool& proceed);
    void btpLicUsoBeforePesq(QObject* sender, bool& proceed);
    void btpRepClieBeforePesq(QObject* sender, bool& proceed);
    void btpPropostaBeforePesq(QObject* sender, bool& proceed);
    void btpTipoServBeforePesq(QObject* sender, bool& proceed);
    void btpProjetoBeforePesq(QObject* sender, bool& proceed);
    void btpBaseLineBeforePesq(QObject* sender, bool& proceed);
    void btpFuncionarioAfterPesq(QObject* sender);
    void btpClienteAfterPesq(QObject* sender);
    void btpLicUsoAfterPesq(QObject* sender);
    void btpRepClieAfterPesq(QObject* sender);
    void btpPropostaAfterPesq(QObject* sender);
    void btpTipoServAfterPesq(QObject* sender);
    void btpProjetoAfterPesq(QObject* sender);
    void btpBaseLineAfterPesq(QObject* sender);
    QString qryClienteNRINSJURCLIEGetText(const Field& field, bool display) const;
    // Change rules: what a new code empties further down the form.
    void dbeCdFuncChange();
    void dbeCdClienteChange();
    void dbeNrLicUsoChange();
    void dbeCdRepClieChange();
    void dbeNmRepClieChange();
    void dbeNrPropChange();
    void dbeNrVersPropChange();
    void dbeCdTipoServChange();
    void dbeCdProjetoChange();
    // Leaving a code box runs its check.
    void dbeCdFuncExit();
    void dbeCdClienteExit();
    void dbeNrLicUsoExit();
    void dbeCdRepClieExit();
    void dbeNrPropExit();
    void dbeNrVersPropExit();
    void dbeCdTipoServExit();
    void dbeCdProjetoExit();
    void dbeCdBaseLineExit();
    void Vd_Funcionario();
    void Vd_Cliente();
    void Vd_LicUso();
    void Vd_RepClie();
    void Vd_Proposta();
    void Vd_VersProp();
    void Vd_TipoServ();
    void vd_Projeto();
    void vd_baseline();
    // The client's projects for the employee into cdsPesqProjeto; the project and baseline boxes are
    // highlighted while there is at least one.
    void AtualizaProjetos();
    // A new CSA goes to the server before its post completes, so that a refusal keeps it in insertion
    // with everything typed; run by the before-post hook in the insert state.
    void gravaInclusao();
    void connectInsertion(); // wires the handlers of this block; run by the constructor

    // The filter dialog has been created for this window.
    bool boFiltroCriado = false;

    // Server connection, record sets and queries.
    TNetConnection* netContServAss;
    RecordSet* cdsServPres;
    RecordSet* cdsDescServPres;
    RecordSet* cdsHorario;
    RecordSet* cdsDataServ;
    RecordSet* cdsProposta;
    RecordSet* cdsTipoServ;
    RecordSet* cdsPesqProjeto;
    RecordSet* cdsVdProjeto;
    RecordSet* cdsPesqBaseline;
    RecordSet* cdsVdBaseline;
    RecordSet* cdsAtivProj;
    RecordSet* cdsAtivCSA;
    RecordSet* cdsAtivCSAAux;
    RecordSet* cdsVdAtiv;
    TADOIBQuery* qryAcesso;
    TADOIBQuery* qryAuditoria;
    TADOIBQuery* qryFuncionario;
    TADOIBQuery* qryCliente;
    TADOIBQuery* qryLicUso;
    TADOIBQuery* qryRepClie;
    TADOIBQuery* qryAtivGer;
    TDataSource* dtsDescServPres;
    TDataSource* dtsAtivProj;
    TDataSource* dtsAtivGer;
    TDataSource* dtsAtiv;

    // Commands of the window.
    QToolButton* sbtFiltrar;
    QToolButton* sbtOK;
    QAction* mnuAtividades;
    QAction* mnuDescricao;
    QAction* mnuLinha;
    QAction* mnuFiltrar;
    QAction* mnuConfirmarCSA;
    QAction* mnuHistorico; // "Histórico da CSA" (Ctrl+H)
    QAction* mnuExportar;  // "Exportar lista..."

    // List page "Serviços".
    QSplitter* Splitter1;
    QWidget* Panel1;
    QWidget* panObserva;
    QLabel* Label1;
    TDBMemo* dbmObservAudit;
    QFrame* panLegenda;
    QLabel* imgVerde;
    QLabel* lblPendente;
    QLabel* imgAmarelo;
    QLabel* lblConfirmada;
    QLabel* imgVermelho;
    QLabel* lblCHTGerada;
    QLabel* imgConforme;
    QLabel* lblConfirma;
    QLabel* imgCancela;
    QLabel* lblCancela;

    // Data page "Dados do Serviço".
    QLabel* lblDtServico;
    TDateEditPlus* depDtServico;
    QLineEdit* edtDiaSemana;
    QLabel* lblInclusao;
    TDBEdit* dbeInclusao;
    QLabel* lblFuncionario;
    TDBEdit* dbeCdFunc;
    TBtnPesquisa* btpFuncionario;
    TDBEdit* dbeNmFunc;
    QLabel* lblCliente;
    TDBEdit* dbeCdCliente;
    TBtnPesquisa* btpCliente;
    TDBEdit* dbeNmCliente;
    QLabel* lblLicUso;
    TDBEdit* dbeNrLicUso;
    TBtnPesquisa* btpLicUso;
    TDBEdit* dbeNmLicUso;
    QLabel* lblRepClie;
    TDBEdit* dbeCdRepClie;
    TBtnPesquisa* btpRepClie;
    TDBEdit* dbeNmRepClie;
    QLabel* lblProposta;
    TDBEdit* dbeNrProp;
    TDBEdit* dbeNrVersProp;
    TBtnPesquisa* btpProposta;
    TDBEdit* dbeRefProposKov;
    QLabel* lblTipoServ;
    TDBEdit* dbeCdTipoServ;
    TBtnPesquisa* btpTipoServ;
    TDBEdit* dbeNmTipoServ;
    QLabel* lblProjeto;
    TDBEdit* dbeCdProjeto;
    TBtnPesquisa* btpProjeto;
    TDBEdit* dbeNmProjeto;
    QLabel* lblBaseLine;
    TDBEdit* dbeCdBaseLine;
    TBtnPesquisa* btpBaseLine;
    ShiftTimeBoxes horarioPont; // grbHorarioPont "Horário de Serviço"
    ShiftTimeBoxes horarioServ; // grbHorarioServ "Horário de Faturamento"

    // Activities page "Atividades".
    QWidget* tshAtiv;
    QWidget* panAtivFut;
    QCheckBox* ckbAtivFut;
    TDateEditPlus* depAtivFut;
    QSplitter* Splitter2; // between the two lists of the upper band
    QSplitter* Splitter3; // between the upper band and the CSA's activities
    QLabel* lblAtivProj;
    TDBGrid* dbgAtivProj;
    QLabel* lblAtivGer;
    TDBGrid* dbgAtivGer;
    TDBGrid* dbgAtiv;

    // Description page "Descrição do Serviço".
    QWidget* tshDescricao;
    QLabel* lblReferencia;
    TDBEdit* dbeReferencia;
    TFormatPanel* fpnDescServ;
    TDBRichEdit* dbrDescServ;

private:
    // Verdict and observation of the current record as its edit found them: a post stamps the audit
    // only when it changes one of them.
    std::pair<QString, QString> m_auditAtEdit;
    // The description has been read for the edit under way (the state routine reads it once per edit).
    bool m_descriptionReadForEdit = false;
    // A post made by moving to another row of the list: the list is read again once the move is done,
    // so that the row moved to is found again by its key.
    bool m_refreshAfterMove = false;

    void createRecordSets();
    void createQueries();
    void createMessages();
    void createCommands();
    void createListPage();
    void createLegend();
    void createDataPage();
    void createReferenceRows();
    void createShiftTimeGroups();
    void createActivitiesPage();
    void createDescriptionPage();

    // Runs a check of a box of the data page. On a failure the data page becomes the active page, the box
    // takes the focus (its text selected when asked) and the failure goes on.
    void checkOnDataPage(QLineEdit* box, bool selectText, const std::function<void()>& check);
    // After the refresh that follows a stored insertion: the new CSA becomes current.
    void mostraInclusao();
    // The description typed for a new CSA: a fresh row of cdsDescServPres.
    void novaDescricao();

    bool m_inclusaoGravada = false; // the insertion being posted is stored on the server
    bool m_mostrandoData = false;   // the page loader writes the service date box
};

} // namespace csa
