/*
 * Builds the common frame of a record screen: menus, a toolbar whose buttons follow the enabled
 * state of the menu entries, a navigator, and a page control with a list page and a form page. The
 * grid, the name label and the form itself all hang on dtsPadrao, so giving that source a data set
 * reaches them together. State changes of the source go to dtsPadraoStateChange inside guard. Each
 * page has a tab and an entry in mnuPaginas, paired through m_pageEntries.
 */
#include "csa/forms/tfrmpadrao.h"

#include "csa/forms/enabled_link.h"
#include "csa/forms/page_control.h"
#include "csa/forms/tdbtext.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace csa {

namespace {

// Entries start disabled, and so do the toolbar buttons linked to them, until other code enables
// the entry.
QAction* addEntry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    entry->setEnabled(false);
    return entry;
}

QToolButton* navigatorButton(QWidget* bar, const QString& name, const QString& hint, Qt::ArrowType arrow) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Without a focus policy a click leaves the keyboard focus in the box the user was typing in.
    button->setFocusPolicy(Qt::NoFocus);
    // The bar must already have its layout, which createNavigator sets up before the first call.
    bar->layout()->addWidget(button);
    return button;
}

} // namespace

TfrmPadrao::TfrmPadrao(QWidget* parent)
    : QWidget(parent)
    , dtsPadrao(new TDataSource(this)) {
    setObjectName(QStringLiteral("frmPadrao"));
    dtsPadrao->setObjectName(QStringLiteral("dtsPadrao"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order of these calls matters. The toolbar buttons link to menu entries, the navigator is
    // inserted into the row that holds the toolbar, and the pages add their entries to mnuPaginas.
    createMenus();
    createToolBar();
    createNavigator();
    createPages();
    connectBaseCommands();
    connect(dtsPadrao, &TDataSource::stateChange, this,
            [this] { guard([this] { dtsPadraoStateChange(); }); });
    // Qt calls slots in the order they were connected. dbtNome connected in createNavigator, so it
    // is already bound to the new set when followDataSet runs.
    connect(dtsPadrao, &TDataSource::dataSetChanged, this, &TfrmPadrao::followDataSet);
    // Called directly because no state change has been signalled yet; it gives the controls their
    // first state.
    applyStateControls();
}

TfrmPadrao::~TfrmPadrao() = default;

// Keeps the size as converted by px, so sizeHint answers in the same units that resize used.
// updateGeometry tells a surrounding layout that the hint has changed.
void TfrmPadrao::setDesignSize(const QSize& size) {
    m_designSize = px(size);
    resize(m_designSize);
    updateGeometry();
}

QSize TfrmPadrao::sizeHint() const {
    // Until a design size is set the stored size is invalid, and the hint comes from the layout
    // instead.
    return m_designSize.isValid() ? m_designSize : QWidget::sizeHint();
}

void TfrmPadrao::createMenus() {
    mnbPadrao = new QMenuBar(this);
    mnbPadrao->setObjectName(QStringLiteral("mnbPadrao"));
    // As the layout's menu bar it stays above the layout's items and is not one of them.
    layout()->setMenuBar(mnbPadrao);

    mnuManutencao = mnbPadrao->addMenu(QStringLiteral("&Manutenção"));
    mnuManutencao->setObjectName(QStringLiteral("mnuManutencao"));
    mnuIncluir = addEntry(mnuManutencao, QStringLiteral("mnuIncluir"), QStringLiteral("&Incluir"));
    mnuAlterar = addEntry(mnuManutencao, QStringLiteral("mnuAlterar"), QStringLiteral("&Alterar"));
    mnuExcluir = addEntry(mnuManutencao, QStringLiteral("mnuExcluir"), QStringLiteral("&Excluir"));
    mnuConfirmar = addEntry(mnuManutencao, QStringLiteral("mnuConfirmar"), QStringLiteral("C&onfirmar"));
    mnuCancelar = addEntry(mnuManutencao, QStringLiteral("mnuCancelar"), QStringLiteral("&Cancelar"));
    mnuVerificar = addEntry(mnuManutencao, QStringLiteral("mnuVerificar"), QStringLiteral("&Verificar"));
    mnuImprimir = addEntry(mnuManutencao, QStringLiteral("mnuImprimir"), QStringLiteral("Im&primir"));

    mnuPaginas = mnbPadrao->addMenu(QStringLiteral("&Páginas"));
    mnuPaginas->setObjectName(QStringLiteral("mnuPaginas"));
}

QToolButton* TfrmPadrao::addCommandButton(QAction* entry, const QString& name, const QString& hint,
                                          const QIcon& icon) {
    // The button comes back disabled. With an entry, linkEnabled then gives it the entry's state;
    // with a null entry it stays disabled until the caller enables it.
    QToolButton* button = addToolButton(name, hint, icon);
    if (entry)
        linkEnabled(entry, button);
    return button;
}

QToolButton* TfrmPadrao::addToolButton(const QString& name, const QString& hint, const QIcon& icon) {
    auto* button = new QToolButton(tlbPadrao);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    tlbPadrao->addWidget(button);
    return button;
}

void TfrmPadrao::createToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("panBotoes"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 8, 2);
    tlbPadrao = new QToolBar(bar);
    tlbPadrao->setObjectName(QStringLiteral("tlbPadrao"));
    tlbPadrao->setIconSize(QSize(20, 20));
    row->addWidget(tlbPadrao);
    lblCodTela = new QLabel(bar);
    lblCodTela->setObjectName(QStringLiteral("lblCodTela"));
    row->addWidget(lblCodTela);
    layout()->addWidget(bar);

    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    sbtIncluir = addCommandButton(mnuIncluir, QStringLiteral("sbtIncluir"), QStringLiteral("Incluir"),
                                  icon(QStyle::SP_FileIcon));
    sbtAlterar = addCommandButton(mnuAlterar, QStringLiteral("sbtAlterar"), QStringLiteral("Alterar"),
                                  icon(QStyle::SP_FileDialogDetailedView));
    sbtExcluir = addCommandButton(mnuExcluir, QStringLiteral("sbtExcluir"), QStringLiteral("Excluir"),
                                  icon(QStyle::SP_TrashIcon));
    sbtConfirmar = addCommandButton(mnuConfirmar, QStringLiteral("sbtConfirmar"), QStringLiteral("Confirmar"),
                                    icon(QStyle::SP_DialogApplyButton));
    sbtCancelar = addCommandButton(mnuCancelar, QStringLiteral("sbtCancelar"), QStringLiteral("Cancelar"),
                                   icon(QStyle::SP_DialogCancelButton));
    sbtVerificar = addCommandButton(mnuVerificar, QStringLiteral("sbtVerificar"), QStringLiteral("Verificar"),
                                    icon(QStyle::SP_BrowserReload));
    // The second argument is the fallback for icon themes that have no "document-print".
    sbtImprimir = addCommandButton(
        mnuImprimir, QStringLiteral("sbtImprimir"), QStringLiteral("Imprimir"),
        QIcon::fromTheme(QStringLiteral("document-print"), icon(QStyle::SP_FileDialogContentsView)));
}

// The navigator bar sits in the command row, between the toolbar and the screen code.
void TfrmPadrao::createNavigator() {
    // This is the panBotoes row made by createToolBar, which therefore has to run first.
    QWidget* commands = tlbPadrao->parentWidget();
    panNavegador = new QWidget(commands);
    panNavegador->setObjectName(QStringLiteral("panNavegador"));
    auto* row = new QHBoxLayout(panNavegador);
    row->setContentsMargins(4, 1, 4, 1);

    dbnPadrao = new QWidget(panNavegador);
    dbnPadrao->setObjectName(QStringLiteral("dbnPadrao"));
    auto* buttons = new QHBoxLayout(dbnPadrao);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Makes a click handler from a RecordSet method. The data set is looked up at each click, not
    // when the button is built, so the buttons follow a change of set and do nothing while there
    // is none.
    const auto move = [this](void (RecordSet::*step)()) {
        return [this, step] {
            guard([this, step] {
                if (RecordSet* set = dataSet())
                    (set->*step)();
            });
        };
    };
    connect(
        navigatorButton(dbnPadrao, QStringLiteral("nbtPrimeiro"), QStringLiteral("Primeiro"), Qt::UpArrow),
        &QToolButton::clicked, this, move(&RecordSet::first));
    connect(
        navigatorButton(dbnPadrao, QStringLiteral("nbtAnterior"), QStringLiteral("Anterior"), Qt::LeftArrow),
        &QToolButton::clicked, this, move(&RecordSet::prior));
    connect(
        navigatorButton(dbnPadrao, QStringLiteral("nbtProximo"), QStringLiteral("Próximo"), Qt::RightArrow),
        &QToolButton::clicked, this, move(&RecordSet::next));
    connect(navigatorButton(dbnPadrao, QStringLiteral("nbtUltimo"), QStringLiteral("Último"), Qt::DownArrow),
            &QToolButton::clicked, this, move(&RecordSet::last));
    row->addWidget(dbnPadrao);

    dbtNome = new TDBText(panNavegador);
    dbtNome->setObjectName(QStringLiteral("dbtNome"));
    // font() returns a copy, so the changed font has to be set back on the label.
    QFont bold = dbtNome->font();
    bold.setBold(true);
    dbtNome->setFont(bold);
    dbtNome->setDataSource(dtsPadrao);
    row->addWidget(dbtNome, 1);
    // The row holds the toolbar at 0 and lblCodTela at 1; inserting at 1 moves the label to 2. The
    // stretch of 1 gives the navigator the spare width and keeps the label at the right edge.
    static_cast<QHBoxLayout*>(commands->layout())->insertWidget(1, panNavegador, 1);
}

void TfrmPadrao::createPages() {
    pgcPadrao = new PageControl(this);
    pgcPadrao->setObjectName(QStringLiteral("pgcPadrao"));
    // PageControl holds back change while its own addPage, setActivePage or setPageEnabled is
    // running, so pgcPadraoChange is not called for page changes made through them.
    connect(pgcPadrao, &PageControl::change, this, [this] { guard([this] { pgcPadraoChange(); }); });
    // Unlike change, currentChanged is also sent for page changes made in code, so the marks in
    // the menu are checked then as well.
    connect(pgcPadrao, &QTabWidget::currentChanged, this, &TfrmPadrao::checkActivePageEntry);

    tshFolhaDados = new QWidget(pgcPadrao);
    tshFolhaDados->setObjectName(QStringLiteral("tshFolhaDados"));
    auto* listLayout = new QVBoxLayout(tshFolhaDados);
    listLayout->setContentsMargins(0, 0, 0, 0);
    scbFolhaDados = new QScrollArea(tshFolhaDados);
    scbFolhaDados->setObjectName(QStringLiteral("scbFolhaDados"));
    scbFolhaDados->setWidgetResizable(true);
    scbFolhaDados->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands the grid to the scroll area, which
    // then owns it.
    dbgPadrao = new TDBGrid;
    dbgPadrao->setObjectName(QStringLiteral("dbgPadrao"));
    dbgPadrao->setDataSource(dtsPadrao);
    scbFolhaDados->setWidget(dbgPadrao);
    listLayout->addWidget(scbFolhaDados);

    tshFormulario = new QWidget(pgcPadrao);
    tshFormulario->setObjectName(QStringLiteral("tshFormulario"));

    // The order of these two calls is the order of the tabs, and QTabWidget makes the first page
    // added the current one.
    mnuFolhaDados = addPageEntry(QStringLiteral("mnuFolhaDados"), QStringLiteral("&Lista"), tshFolhaDados);
    mnuFormulario =
        addPageEntry(QStringLiteral("mnuFormulario"), QStringLiteral("&Formulário"), tshFormulario);
    layout()->addWidget(pgcPadrao);
    // All spare height goes to the pages; the command row keeps its own.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(pgcPadrao, 1);
}

namespace {

// Menu captions carry the mnemonic, tabs do not: "&Lista" gives the tab "Lista".
QString tabCaption(const QString& menuCaption) {
    return QString(menuCaption).remove(QLatin1Char('&'));
}

} // namespace

QAction* TfrmPadrao::addPageEntry(const QString& name, const QString& caption, QWidget* page) {
    // A page that is already in the control gets only a menu entry, so it does not appear as a
    // second tab.
    if (pgcPadrao->indexOf(page) < 0)
        pgcPadrao->addPage(page, tabCaption(caption));
    QAction* entry = mnuPaginas->addAction(caption);
    entry->setObjectName(name);
    entry->setCheckable(true);
    // The first page becomes current inside addPage, before its entry exists, so the signal sent
    // then cannot mark it. The mark is set here instead.
    entry->setChecked(pgcPadrao->activePage() == page);
    connect(entry, &QAction::triggered, this,
            [this, page] { guard([this, page] { showPageFromMenu(page); }); });
    // setPageCaption finds the entry again through this map.
    m_pageEntries.insert(page, entry);
    return entry;
}

void TfrmPadrao::setPageCaption(QWidget* page, const QString& menuCaption) {
    // Strips the mnemonic for the tab, while the menu entry gets the caption unchanged. For a page
    // outside the control indexOf gives -1, which QTabWidget ignores.
    pgcPadrao->setTabText(pgcPadrao->indexOf(page), tabCaption(menuCaption));
    // A page added without addPageEntry has no entry here; then only its tab is renamed.
    if (QAction* entry = m_pageEntries.value(page))
        entry->setText(menuCaption);
}

} // namespace csa
