#pragma once

#include "csa/forms/tfrmrotigeral.h"

#include <QDate>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace csa {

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
};

} // namespace csa
