#pragma once

#include "csa/data/recordset.h"
#include "csa/forms/close_action.h"
#include "csa/forms/input_controls.h"
#include "csa/lib/guard.h"
#include "csa/lib/tmessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace csa {

class PageControl;
class TDataSource;
class TDBGrid;
class TDBText;

// The base maintenance window: a child window of the host's frame (HostFrame::addChildWindow) with
//   - the maintenance menu mnuManutencao (mnuIncluir, mnuAlterar, mnuExcluir, mnuConfirmar, mnuCancelar,
//     mnuVerificar, mnuImprimir) and the toolbar tlbPadrao with the matching buttons sbtIncluir ...
//     sbtImprimir; each button follows its menu entry's enabled state, both run the same handler, and all
//     are disabled until a state rule enables them;
//   - the page menu mnuPaginas with mnuFolhaDados and mnuFormulario, one checkable entry per page, the
//     entry of the active page checked;
//   - the navigator bar panNavegador beside the toolbar: the navigator dbnPadrao and the caption dbtNome, a
//     field of the current record; the screen code label lblCodTela at the end of the row;
//   - the page control pgcPadrao with the list page tshFolhaDados (the grid dbgPadrao in the scroll box
//     scbFolhaDados) and the data page tshFormulario; the data source dtsPadrao; the catalog msgPadrao.
//
// State rules of the base, run by dtsPadraoStateChange() on every state change of dtsPadrao:
//   - the controls registered in inputControls() are opened for input by their rule (InputControls);
//   - mnuFormulario is enabled exactly when the list is not empty (nothing to show otherwise);
//   - the navigator dbnPadrao is enabled exactly when the state is browse and the list is not empty
//     (moving to another row would post a pending edit);
//   - the insert and print commands are enabled exactly when the state is browse (a record can be
//     inserted into an empty list, and a report run over one; neither while a record is being edited,
//     nor before the list is open).
// The entry and list rules are also applied whenever rows are loaded, inserted or removed. The window's
// own rules for the other commands belong to its override of dtsPadraoStateChange(), which calls the
// base first. A subclass binds dtsPadrao to its record set at the end of its constructor: binding runs
// the state-change routine, which may then reach every control of the window.
//
// Every entry point from Qt (commands, page change, state change, activation, close) runs through
// csa::guard.
class TfrmPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPadrao(QWidget* parent = nullptr);
    ~TfrmPadrao() override;

    // The creation handler, run by createForm() once the window is stored where the screen finds it.
    virtual void FormCreate() {}
    // The window became the active window of its frame (or of the desktop, without a frame).
    virtual void FormActivate() {}
    // Asked first when the window is to close: clearing `CanClose` keeps it open, and so does a query that
    // fails. Only an accepted close goes on to FormClose().
    virtual void FormCloseQuery(bool& /*CanClose*/) {}
    // The close handling; `action` is Free unless changed (Free deletes the window after the close).
    virtual void FormClose(CloseAction& action);

    // Commands (button and menu entry). Defaults: insert and confirm and cancel steps; the others are
    // the window's.
    virtual void sbtIncluirClick();
    virtual void sbtAlterarClick();
    virtual void sbtExcluirClick() {}
    virtual void sbtConfirmarClick();
    virtual void sbtCancelarClick();
    virtual void sbtVerificarClick() {}
    virtual void sbtImprimirClick() {}

    // The user made another page active (setting a page in code does not raise it).
    virtual void pgcPadraoChange() {}
    // Every change of the record state of dtsPadrao.
    virtual void dtsPadraoStateChange();

    // The size the window was designed at, in classic pixels: its size now and the size it asks of the
    // host's frame, in the interface font's pixels.
    void setDesignSize(const QSize& size);
    QSize sizeHint() const override;

    InputControls& inputControls() { return m_inputs; }
    RecordSet* dataSet() const; // the record set of dtsPadrao, nullptr while unbound

    // Components, by their names.
    QMenuBar* mnbPadrao;
    QMenu* mnuManutencao;
    QAction* mnuIncluir;
    QAction* mnuAlterar;
    QAction* mnuExcluir;
    QAction* mnuConfirmar;
    QAction* mnuCancelar;
    QAction* mnuVerificar;
    QAction* mnuImprimir;
    QMenu* mnuPaginas;
    QAction* mnuFolhaDados;
    QAction* mnuFormulario;

    QToolBar* tlbPadrao;
    QToolButton* sbtIncluir;
    QToolButton* sbtAlterar;
    QToolButton* sbtExcluir;
    QToolButton* sbtConfirmar;
    QToolButton* sbtCancelar;
    QToolButton* sbtVerificar;
    QToolButton* sbtImprimir;
    QLabel* lblCodTela;

    QWidget* panNavegador;
    QWidget* dbnPadrao;
    TDBText* dbtNome;

    PageControl* pgcPadrao;
    QWidget* tshFolhaDados;
    QScrollArea* scbFolhaDados;
    TDBGrid* dbgPadrao;
    QWidget* tshFormulario;

    TDataSource* dtsPadrao;
    TMessages msgPadrao;

protected:
    // The base's own steps, for the window's handlers.
    void insertStep();  // inserts a record and shows the data page, focus on its first open control
    void confirmStep(); // posts an edited or inserted record; a before-post check that aborts keeps it
    void cancelStep();  // cancels the edit or the insertion

    // A toolbar button of the window's own, after the base's buttons; disabled until enabled.
    QToolButton* addToolButton(const QString& name, const QString& hint, const QIcon& icon);
    // A page menu entry that shows `page` and raises pgcPadraoChange(); checked while `page` is active.
    QAction* addPageEntry(const QString& name, const QString& caption, QWidget* page);
    // What a page menu entry does: shows an enabled page, then the page-change handling; a control of the
    // active page that refuses to be left keeps its page.
    void showPageFromMenu(QWidget* page);
    // The caption of a page's menu entry, and of its tab without the accelerator mark.
    void setPageCaption(QWidget* page, const QString& menuCaption);

    // Runs `handler` of the window, inside the guard, on a click of `button` and on `entry`.
    template <class Form>
    void connectCommand(QAbstractButton* button, QAction* entry, void (Form::*handler)());

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createNavigator();
    void createPages();
    void connectBaseCommands();
    QToolButton* addCommandButton(QAction* entry, const QString& name, const QString& hint,
                                  const QIcon& icon);
    void followDataSet();
    void applyStateControls();
    void checkActivePageEntry();
    void followFrameActivation();

    InputControls m_inputs;
    QHash<QWidget*, QAction*> m_pageEntries;
    QPointer<RecordSet> m_followedSet;
    QPointer<QMdiSubWindow> m_activationFrame;
    QSize m_designSize;
};

template <class Form>
void TfrmPadrao::connectCommand(QAbstractButton* button, QAction* entry, void (Form::*handler)()) {
    Form* form = static_cast<Form*>(this);
    const auto run = [form, handler] { guard([form, handler] { (form->*handler)(); }); };
    if (button)
        connect(button, &QAbstractButton::clicked, this, run);
    if (entry)
        connect(entry, &QAction::triggered, this, run);
}

} // namespace csa
