/*
 * Builds the filter dialog: a period group with two date boxes, then a company and an employee
 * group of the same shape. The constructor creates the widgets, then the queries and messages, and
 * connects the handlers last, when all they refer to exists. From then on the handlers keep the
 * search buttons in step with the radio buttons.
 */
#include "csa/filter/tfrmfiltrocontservass.h"

#include "csa/data/recordset.h" // tbtnpesquisa.h needs it complete
#include "csa/forms/box_color.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace csa {

namespace {

TDateEditPlus* addDateBox(QFormLayout* form, const QString& name, QLabel* label) {
    // Created without a parent; adding the row to the form layout places it under the group box
    // that owns the layout.
    auto* box = new TDateEditPlus;
    box->setObjectName(name);
    // The colour marks an entry that must be filled in: Validacoes refuses an empty date.
    setBoxColor(box, requiredEntryColor());
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

// A group with the "all" and "list" choices and the list's search button.
QGroupBox* addChoiceGroup(QWidget* parent, const QString& name, const QString& caption, QRadioButton*& all,
                          const QString& allName, const QString& allCaption, QRadioButton*& list,
                          const QString& listName, TBtnPesquisa*& search, const QString& searchName) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    auto* row = new QHBoxLayout(group);
    // Radio buttons exclude each other within one parent, so a separate group box per choice keeps
    // companies and employees independent.
    all = new QRadioButton(allCaption, group);
    all->setObjectName(allName);
    // Checked before connectHandlers runs, so this first selection calls no click handler and
    // leaves the shared lists untouched.
    all->setChecked(true);
    list = new QRadioButton(QStringLiteral("Lista"), group);
    list->setObjectName(listName);
    search = new TBtnPesquisa(group);
    search->setObjectName(searchName);
    search->setTitle(caption);
    // Matches the initial "all" choice; the handler of "Lista" enables it.
    search->setEnabled(false);
    row->addWidget(all);
    row->addWidget(list);
    row->addWidget(search);
    row->addStretch();
    return group;
}

} // namespace

TfrmFiltroContServAss::TfrmFiltroContServAss(QWidget* parent)
    : TfrmRotiGeral(parent) {
    setObjectName(QStringLiteral("frmFiltroContServAss"));
    setWindowTitle(QStringLiteral("Filtro de Controle de Serviços Associados"));
    lblCodTela->setText(QStringLiteral("KOV01501"));
    // The order matters: createPeriod installs the layout of panDados that createChoices adds to,
    // and connectHandlers uses the widgets and queries made before it.
    createPeriod();
    createChoices();
    createQueries();
    createMessages();
    connectHandlers();
}

void TfrmFiltroContServAss::createPeriod() {
    auto* layout = new QVBoxLayout(panDados);
    layout->setContentsMargins(0, 0, 0, 0);
    grbDataServico = new QGroupBox(QStringLiteral("Data do Serviço"), panDados);
    grbDataServico->setObjectName(QStringLiteral("grbDataServico"));
    auto* form = new QFormLayout(grbDataServico);
    lblDtServIni = new QLabel(QStringLiteral("Data Inicial"), grbDataServico);
    lblDtServIni->setObjectName(QStringLiteral("lblDtServIni"));
    depDtServIni = addDateBox(form, QStringLiteral("depDtServIni"), lblDtServIni);
    lblDtServFin = new QLabel(QStringLiteral("Data Final"), grbDataServico);
    lblDtServFin->setObjectName(QStringLiteral("lblDtServFin"));
    depDtServFin = addDateBox(form, QStringLiteral("depDtServFin"), lblDtServFin);
    layout->addWidget(grbDataServico);
}

void TfrmFiltroContServAss::createChoices() {
    // The helper returns the group and sets the two radio buttons and the search button through
    // its reference parameters.
    grbEmpresa =
        addChoiceGroup(panDados, QStringLiteral("grbEmpresa"), QStringLiteral("Empresa"), rbtTodasEmp,
                       QStringLiteral("rbtTodasEmp"), QStringLiteral("Todas"), rbtListaEmp,
                       QStringLiteral("rbtListaEmp"), btpEmpresa, QStringLiteral("btpEmpresa"));
    grbFuncionario =
        addChoiceGroup(panDados, QStringLiteral("grbFuncionario"), QStringLiteral("Funcionário"),
                       rbtTodosFunc, QStringLiteral("rbtTodosFunc"), QStringLiteral("Todos"), rbtListaFunc,
                       QStringLiteral("rbtListaFunc"), btpFuncionario, QStringLiteral("btpFuncionario"));
    panDados->layout()->addWidget(grbEmpresa);
    panDados->layout()->addWidget(grbFuncionario);
}

} // namespace csa
