#pragma once

#include "csa/forms/tfrmrotigeral.h"

#include <QDate>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace csa {

class Field;
class TADOIBQuery;
class TBtnPesquisa;
class TDataSource;
class TDateEditPlus;

// The service filter dialog: the period of service dates, all or a list of companies, all or a list of
// employees. It lives as long as its main window and is only hidden when it closes, so that it keeps
// what the user chose.
class TfrmFiltroContServAss : public TfrmRotiGeral {
    Q_OBJECT
public:
    explicit TfrmFiltroContServAss(QWidget* parent = nullptr);

    // Copies the dialog into Filtro: "T" and a single blank for "Todas"/"Todos", else a blank flag and
    // the picked list; the dates of the two boxes.
    void AtualizaFiltro();
    // Checks the dialog; the first failure takes the focus to its control, shows its message and aborts.
    void Validacoes();

    // Confirm: Filtro from the dialog, the checks, the list of the main window read with Filtro, the
    // period kept, the dialog closed. A failed read leaves the dialog open and the period unchanged.
    void sbtConfirmaClick() override;
    // Cancel: the dialog closes, then the main window's list is read for Filtro's period alone.
    void sbtCancelClick() override;
    void FormClose(CloseAction& action) override; // only hides

    void rbtTodasEmpClick();
    void rbtListaEmpClick();
    void rbtTodosFuncClick();
    void rbtListaFuncClick();
    void btpEmpresaClick();
    void btpFuncionarioClick();
    void depDtServIniExit();
    void depDtServFinExit();
    // The registration number through the mask of the row's person type.
    QString qryEmpresaNRINSJURCLIEGetText(const Field& sender, bool displayText) const;

    QGroupBox* grbDataServico;
    QLabel* lblDtServIni;
    TDateEditPlus* depDtServIni;
    QLabel* lblDtServFin;
    TDateEditPlus* depDtServFin;

    QGroupBox* grbEmpresa;
    QRadioButton* rbtTodasEmp;
    QRadioButton* rbtListaEmp;
    TBtnPesquisa* btpEmpresa;

    QGroupBox* grbFuncionario;
    QRadioButton* rbtTodosFunc;
    QRadioButton* rbtListaFunc;
    TBtnPesquisa* btpFuncionario;

    TADOIBQuery* qryEmpresa;
    TDataSource* dtsEmpresa;
    TADOIBQuery* qryFuncionario;
    TDataSource* dtsFuncionario;

    // The period of the last successful confirmation.
    QDate dtPeriodoIni;
    QDate dtPeriodoFin;

private:
    void createPeriod();
    void createChoices();
    void createQueries();
    void createMessages();
    void connectHandlers();
    void failOn(QWidget* control, const QString& key) const;
    void pickList(TADOIBQuery* query, TDataSource* source, const QString& keyField, const QString& titleKey,
                  const QString& emptyKey, QString& list);
};

} // namespace csa
