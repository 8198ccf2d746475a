/*
 * Drives the module's entry points against a scripted server and checks how its windows and
 * dialogs are created, shown again, closed and released. A modal dialog holds up the call that
 * opens it, so each test registers what to do with the dialog first, then makes the call, and
 * checks what was recorded once it returns. The module keeps its state in namespace variables that
 * outlive a test, so cleanup closes the main window and resets the filter values between slots.
 */
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/layouts.h"
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/forms/host_frame.h"
#include "csa/forms/page_control.h"
#include "csa/lib/prompts.h"
#include "csa/module/iniproc.h"
#include "csa/module/lifecycle.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/tnetconnection.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/scripted_server.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdateeditplus.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace csa;
namespace Main = csa::Cli_kov01500;
namespace Filter = csa::Cli_kov01501;
namespace Report = csa::Cli_kov01502;
namespace Activity = csa::Cli_kov01503;

namespace {

// What the user does with the filter dialog that the entry opens; the dialog seen is kept.
struct FilterVisit {
    // Turns null when the dialog is destroyed, which lets a test tell a released dialog from one
    // that is only hidden.
    QPointer<TfrmFiltroContServAss> dialog;
    bool companyList = false;
    QDate firstDate;
};

// The returned record is one static object that every call resets, so two references held in the
// same test name the same data. Copy whatever is needed from the first visit before asking for a
// second. The dialog stays null if no modal window came up, which is why callers check it after
// the entry returns.
FilterVisit& visitFilter(QObject* context, const std::function<void(TfrmFiltroContServAss&)>& act) {
    static FilterVisit visit;
    visit = {};
    whenModal(context, [act](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmFiltroContServAss*>(modal);
        QVERIFY(dialog);
        visit.dialog = dialog;
        // Both values are read before the action runs, so they show the state the dialog opened
        // with and not what this visit does to it.
        visit.companyList = dialog->rbtListaEmp->isChecked();
        visit.firstDate = dialog->depDtServIni->date();
        act(*dialog);
    });
    return visit;
}

void cancel(TfrmFiltroContServAss& dialog) {
    QTest::mouseClick(dialog.sbtCancel, Qt::LeftButton);
}

// Goes through all widgets, hidden ones included, so a window that was closed but not destroyed is
// still counted.
int mainWindowCount() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<TfrmContServAss*>(widget) ? 1 : 0;
    return count;
}

} // namespace

class TestModuleLifecycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, and cleanup leaves the session alone, so all tests share
    // this operator and token.
    void initTestCase() {
        currentSession().operatorCode = QStringLiteral("ANA");
        currentSession().token = QByteArrayLiteral("scripted-token");
    }

    // Runs after each test, failed ones included, so the next test finds no main window and an
    // empty filter.
    void cleanup() {
        if (Main::frmContServAss)
            Main::frmContServAss->close();
        // An object released with deleteLater lives until its deferred delete event is delivered.
        // Delivering those events here destroys the closed window before the count below looks for
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
        QCOMPARE(mainWindowCount(), 0);
        // These values survive the closing of the window, so without a reset the next test would
        // start with this one's filter.
        Filter::Filtro = {};
        Filter::stListaEmp.clear();
        Filter::stListaFunc.clear();
    }

    // Runs first: the values every variable has when the module is loaded.
    void variablesHaveTheirAtLoadValues() {
        // Qt Test calls slots in the order they are declared, so a slot that enters the module has
        // to stay below this one. The flags do not all start alike: the created flags are false,
        // while boEdita and boCarregaHorario are true.
        QVERIFY(!Main::frmContServAss);
        QVERIFY(!Main::boIdCriado);
        QVERIFY(Main::boEdita);
        QVERIFY(Main::boCarregaHorario);
        QVERIFY(!Main::OleResult.isValid());
        QVERIFY(!Filter::frmFiltroContServAss);
        QVERIFY(Filter::Filtro.stEmpresa.isEmpty() && Filter::Filtro.stTodasEmp.isEmpty());
        QVERIFY(Filter::Filtro.stFuncionario.isEmpty() && Filter::Filtro.stTodosFunc.isEmpty());
        QVERIFY(Filter::Filtro.dtServIni.isNull() && Filter::Filtro.dtServFin.isNull());
        QVERIFY(Filter::stListaEmp.isEmpty() && Filter::stListaFunc.isEmpty());
        QVERIFY(!Report::frmRelContServAss);
        QVERIFY(!Report::boIdCriado);
        QVERIFY(!Report::boGetData);
        QVERIFY(!Activity::frmAtivCSA);
        QVERIFY(!Activity::boIdCriado);
        QVERIFY(Activity::stTipoAtiv.isEmpty());
    }

    // Confirms the filter for March 2008 and checks both the order of opening and what remains
    // afterwards.
    void entryOpensTheMainWindowThenTheFilter() {
        test::ScriptedServer server;
        server.answer(QStringLiteral("GetServPres"), DataPacket::fromRows(layouts::cdsServPres(), {}));
        // The list's after-open and after-scroll read the client's projects.
        server.setDefault(QStringLiteral("GetPesqProjeto"),
                          test::ScriptedAnswer::packet(DataPacket::fromRows(layouts::cdsPesqProjeto(), {})));
        // Sampled from inside the dialog's visit, because once the entry has returned the order in
        // which the two windows appeared can no longer be seen.
        bool windowShownFirst = false;
        FilterVisit& visit = visitFilter(this, [&](TfrmFiltroContServAss& dialog) {
            windowShownFirst = Main::frmContServAss && Main::frmContServAss->isVisible();
            QCOMPARE(dialog.parentWidget(), Main::frmContServAss.data());
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Filtro de Controle de Serviços Associados"));
            QCOMPARE(dialog.lblCodTela->text(), QStringLiteral("KOV01501"));
            dialog.depDtServIni->setDate(QDate(2008, 3, 1));
            dialog.depDtServFin->setDate(QDate(2008, 3, 31));
            QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
        });
        IniProc();
        QVERIFY(visit.dialog);
        QVERIFY(windowShownFirst);
        QVERIFY(Main::boIdCriado);
        TfrmContServAss* window = Main::frmContServAss;
        QVERIFY(window);
        QVERIFY(window->boFiltroCriado);
        // The confirmed dialog is hidden but not destroyed, and the module's own pointer still
        // leads to it. That is what lets a later entry show it with its choices intact.
        QCOMPARE(Filter::frmFiltroContServAss.data(), visit.dialog.data());
        QVERIFY(!visit.dialog->isVisible());
        QVERIFY(window->isVisible());
        QCOMPARE(window->height(), px(550));
        QVERIFY(window->netContServAss->isConnected());
        // One opening covers both the window's creation and the list read that follows the
        // confirmed filter.
        QCOMPARE(server.openCount(), 1);
    }

    void secondEntryShowsTheSameWindowAndFilter_data() {
        QTest::addColumn<Qt::WindowState>("leftAs");
        QTest::newRow("minimised") << Qt::WindowMinimized;
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("resized") << Qt::WindowNoState;
    }

    // The first visit leaves two marks in the dialog, the company list option and 10 March 2008,
    // and then cancels. Finding both on the second visit shows that the dialog was kept and not
    // built again with its defaults.
    void secondEntryShowsTheSameWindowAndFilter() {
        QFETCH(Qt::WindowState, leftAs);
        test::ScriptedServer server;
        FilterVisit& first = visitFilter(this, [](TfrmFiltroContServAss& dialog) {
            QTest::mouseClick(dialog.rbtListaEmp, Qt::LeftButton);
            dialog.depDtServIni->setDate(QDate(2008, 3, 10));
            cancel(dialog);
        });
        IniProc();
        const QPointer<TfrmContServAss> window = Main::frmContServAss;
        // Copied out now because the next call to visitFilter clears the record that first refers
        // to.
        const QPointer<TfrmFiltroContServAss> dialog = first.dialog;
        QVERIFY(window && dialog);
        window->setWindowState(leftAs);
        // The plain state changes nothing by itself, so this row sets a height of 300 to give the
        // second entry something to restore.
        if (leftAs == Qt::WindowNoState)
            window->resize(700, 300);

        FilterVisit& second = visitFilter(this, cancel);
        IniProc();
        QCOMPARE(second.dialog.data(), dialog.data());
        QVERIFY(second.companyList);
        QCOMPARE(second.firstDate, QDate(2008, 3, 10));
        QCOMPARE(Main::frmContServAss.data(), window.data());
        QCOMPARE(mainWindowCount(), 1);
        // The window state is a set of flags, so only the two of interest are masked out; an
        // active window would fail a comparison with the plain state.
        QVERIFY(!(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
        QCOMPARE(window->height(), px(550));
        QCOMPARE(server.openCount(), 1);
    }

    // Separates what dies with the window from what outlives it: the dialog's controls return to
    // their defaults, while the filter values in the namespace variables are kept.
    void closingReleasesTheWindowAndTheNextEntryStartsAfresh() {
        test::ScriptedServer server;
        FilterVisit& first = visitFilter(this, [](TfrmFiltroContServAss& dialog) {
            QTest::mouseClick(dialog.rbtListaEmp, Qt::LeftButton);
            cancel(dialog);
        });
        IniProc();
        // Written directly, since the cancelled visit is not meant to supply them; they are
        // compared again after the second entry.
        Filter::Filtro.stEmpresa = QStringLiteral("_0001_");
        Filter::Filtro.dtServIni = QDateTime(QDate(2008, 3, 1), QTime());
        Filter::stListaEmp = QStringLiteral("_0001_");
        Filter::stListaFunc = QStringLiteral("_0000000007_");
        const QPointer<TfrmContServAss> oldWindow = Main::frmContServAss;
        const QPointer<TfrmFiltroContServAss> oldDialog = first.dialog;
        const QPointer<TNetConnection> oldConnection = oldWindow->netContServAss;

        QVERIFY(oldWindow->close());
        // The disconnection and the cleared flag are checked before deferred deletes are
        // delivered, so both must happen during close itself. The window and its dialog are gone
        // only after the delivery.
        QVERIFY(!oldConnection->isConnected());
        QVERIFY(!Main::boIdCriado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(oldWindow.isNull());
        QVERIFY(oldDialog.isNull());

        FilterVisit& second = visitFilter(this, cancel);
        IniProc();
        QVERIFY(second.dialog);
        QVERIFY(!second.companyList);
        QVERIFY(second.dialog->rbtTodasEmp->isChecked());
        QVERIFY(Main::frmContServAss);
        QVERIFY(Main::boIdCriado);
        QCOMPARE(Filter::Filtro.stEmpresa, QStringLiteral("_0001_"));
        QCOMPARE(Filter::Filtro.dtServIni, QDateTime(QDate(2008, 3, 1), QTime()));
        QCOMPARE(Filter::stListaEmp, QStringLiteral("_0001_"));
        QCOMPARE(Filter::stListaFunc, QStringLiteral("_0000000007_"));
        // One opening for each window, because the first connection was closed with its owner.
        QCOMPARE(server.openCount(), 2);
    }

    void creationErrorIsShownAndTheFilterStillOpens() {
        test::ScriptedServer server;
        server.refuseConnections(QStringLiteral("Servidor de aplicação fora do ar."));
        // Set up before the entry so that it is there to record the messages when the creation
        // fails.
        RecordingPrompter prompts;
        FilterVisit& visit = visitFilter(this, cancel);
        IniProc();
        // The creation's error, then the same from the list read that follows the cancelled filter.
        QCOMPARE(prompts.texts(PromptKind::Error),
                 QStringList(2, QStringLiteral("Servidor de aplicação fora do ar.")));
        QVERIFY(visit.dialog);
        // The flag tells that the window exists, not that it is connected: a refused connection
        // leaves a visible window with the flag set.
        QVERIFY(Main::boIdCriado);
        QVERIFY(Main::frmContServAss);
        QVERIFY(Main::frmContServAss->isVisible());
        QVERIFY(!Main::frmContServAss->netContServAss->isConnected());
    }

    // A window whose frame went away without closing it is created again, not used after its release.
    void windowDeletedWithoutClosingIsCreatedAgain() {
        test::ScriptedServer server;
        visitFilter(this, cancel);
        IniProc();
        delete Main::frmContServAss.data();
        // Deleting a widget sends it no close event, so the flag stays set while the guarded
        // pointer is already null. The next entry therefore cannot rely on the flag alone.
        QVERIFY(Main::boIdCriado);
        FilterVisit& visit = visitFilter(this, cancel);
        IniProc();
        QVERIFY(visit.dialog);
        QVERIFY(Main::frmContServAss);
        QCOMPARE(mainWindowCount(), 1);
    }

    void insideTheHostFrameTheWindowIsAChildWindow() {
        test::ScriptedServer server;
        QMainWindow frame;
        auto* area = new QMdiArea;
        frame.setCentralWidget(area);
        frame.resize(1024, 768);
        // Registered before the entry so that the window is placed in this area. The area is local
        // to the test, so it is unregistered at the end, and later slots enter without a host.
        HostFrame::setMdiArea(area);
        frame.show();
        visitFilter(this, cancel);
        IniProc();
        auto* subWindow = qobject_cast<QMdiSubWindow*>(HostFrame::frameOf(Main::frmContServAss));
        QVERIFY(subWindow);
        // The height is measured on the frame around the window, but the width on the window
        // itself.
        QCOMPARE(subWindow->height(), px(550));
        QCOMPARE(Main::frmContServAss->width(), px(850));
        subWindow->showMaximized();
        visitFilter(this, cancel);
        IniProc();
        QVERIFY(!subWindow->isMaximized());
        QCOMPARE(subWindow->height(), px(550));
        QCOMPARE(area->subWindowList().size(), 1);
        // Closes the window through its host instead of directly; the created flag must be cleared
        // on this path too.
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Main::boIdCriado);
        HostFrame::setMdiArea(nullptr);
    }

    // At the size the entry opens it with, inside the host's frame, every page shows all it holds: no
    // control of a page lies outside the page, the totals of the shift times included.
    void openingSizeShowsEveryPageWhole() {
        test::ScriptedServer server;
        QMainWindow frame;
        auto* area = new QMdiArea;
        frame.setCentralWidget(area);
        frame.resize(px(QSize(1024, 720)));
        HostFrame::setMdiArea(area);
        frame.show();
        visitFilter(this, cancel);
        IniProc();
        TfrmContServAss* window = Main::frmContServAss;
        QVERIFY(window);
        // The frame's geometry is relative to the area, so it can be compared with the area's own
        // rectangle.
        QVERIFY(area->rect().contains(HostFrame::frameOf(window)->geometry()));
        for (QWidget* page :
             {window->tshFolhaDados, window->tshFormulario, window->tshAtiv, window->tshDescricao}) {
            window->pgcPadrao->setActivePage(page);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // Only direct children are taken, because a widget's geometry is relative to its
            // parent and deeper ones would be measured from another origin.
            for (const QWidget* control :
                 page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // Leaves out controls that are hidden on purpose, whose position does not matter.
                if (control->isVisibleTo(page))
                    QVERIFY2(page->rect().contains(control->geometry()), qPrintable(control->objectName()));
            }
        }
        window->pgcPadrao->setActivePage(window->tshFormulario);
        // The visible region is clipped by every ancestor, so it equals the full rectangle only
        // when no container cuts the total off.
        for (const QWidget* total : {window->horarioPont.medTotal, window->horarioServ.medTotal})
            QVERIFY2(total->visibleRegion().boundingRect() == total->rect(), qPrintable(total->objectName()));
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostFrame::setMdiArea(nullptr);
    }

    // Relies on cleanup having released the main window of the tests before it.
    void filterWithoutMainWindowIsRefused() {
        QVERIFY_THROWS_EXCEPTION(csa::Error, Filter::CriaFiltroContServAss());
    }

    void reportDialogFollowsItsCreatedFlag() {
        test::ScriptedServer server;
        // Set beforehand so that finding it false after the call shows that the call cleared it.
        Report::boGetData = true;
        QPointer<TfrmRelContServAss> seen;
        bool flagWhileOpen = false;
        bool connectedWhileOpen = false;
        // Runs while the call that opens the dialog is still waiting, the only time the created
        // flag and the connection can be seen in use.
        const auto look = [&](QWidget* modal) {
            seen = qobject_cast<TfrmRelContServAss*>(modal);
            QVERIFY(seen);
            QCOMPARE(Report::frmRelContServAss.data(), seen.data());
            QCOMPARE(seen->windowTitle(), QStringLiteral("Relatório de Controle de Serviços Associados"));
            QCOMPARE(seen->lblCodTela->text(), QStringLiteral("KOV01502"));
            QCOMPARE(seen->lblCodRel->text(), QStringLiteral("KOV015"));
            flagWhileOpen = Report::boIdCriado;
            connectedWhileOpen = seen->netRelContServAss->isConnected();
            QTest::mouseClick(seen->sbtFechar, Qt::LeftButton);
        };
        whenModal(this, look);
        Report::CriaRelContServAss();
        QVERIFY(flagWhileOpen);
        QVERIFY(connectedWhileOpen);
        QVERIFY(!Report::boGetData);
        QVERIFY(!Report::boIdCriado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
        QVERIFY(Report::frmRelContServAss.isNull());
        QVERIFY(!QApplication::overrideCursor());

        whenModal(this, look);
        Report::CriaRelContServAss();
        QVERIFY(flagWhileOpen);
        // Each report dialog opens a connection of its own, so two dialogs make two openings.
        QCOMPARE(server.openCount(), 2);
    }

    void printCommandOpensTheReportDialog() {
        test::ScriptedServer server;
        visitFilter(this, cancel);
        IniProc();
        TfrmContServAss* window = Main::frmContServAss;
        QPointer<QWidget> opened;
        whenModal(this, [&](QWidget* modal) {
            opened = modal;
            static_cast<TfrmRelContServAss*>(modal)->reject();
        });
        // Enabled by hand so that the click does not depend on what the cancelled filter left in
        // the list.
        window->mnuImprimir->setEnabled(true);
        QTest::mouseClick(window->sbtImprimir, Qt::LeftButton);
        QVERIFY(qobject_cast<TfrmRelContServAss*>(opened.data()));
        QCOMPARE(opened->parentWidget(), window);
    }

    void activityDialogFollowsItsCreatedFlag_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("project activity") << "PROJETO";
        QTest::newRow("general activity") << "GERAIS";
    }

    void activityDialogFollowsItsCreatedFlag() {
        QFETCH(QString, kind);
        QPointer<TfrmAtivCSA> seen;
        bool flagWhileOpen = false;
        whenModal(this, [&](QWidget* modal) {
            seen = qobject_cast<TfrmAtivCSA*>(modal);
            QVERIFY(seen);
            QCOMPARE(seen->windowTitle(), QStringLiteral("Atividades CSA"));
            QCOMPARE(seen->lblCodTela->text(), QStringLiteral("KOV01503"));
            flagWhileOpen = Activity::boIdCriado;
            QTest::mouseClick(seen->sbtCancel, Qt::LeftButton);
        });
        Activity::CriaAtivCSA(kind);
        QVERIFY(flagWhileOpen);
        // The kind stays in the module variable after the dialog has closed, while the created
        // flag is cleared.
        QCOMPARE(Activity::stTipoAtiv, kind);
        QVERIFY(!Activity::boIdCriado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
        QVERIFY(Activity::frmAtivCSA.isNull());
    }
};

// Supplies a main function with a QApplication, which widgets need. The moc output is included
// below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestModuleLifecycle)
#include "tst_module_lifecycle.moc"
