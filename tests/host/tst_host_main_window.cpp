#include "csa/forms/host_frame.h"
#include "csa/host/host_main_window.h"
#include "csa/host/screen_module.h"
#include "csa/lib/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using csa::PromptKind;
using csa::RecordingPrompter;
using csa::host::HostMainWindow;
using csa::host::ScreenModule;

namespace {

QString stubFolder(const char* flavour) {
    return QStringLiteral(CSA_STUB_MODULES "/") + QLatin1String(flavour);
}

// IniProc calls counted by a stub module, read through a handle of our own on the same library.
int entryCalls(const QString& folder) {
    QLibrary library(folder + QStringLiteral("/kov01500"));
    const auto calls = reinterpret_cast<int (*)()>(library.resolve("csaStubEntryCalls"));
    return calls ? calls() : -1;
}

// The frame window over a module folder, shown, with every prompt recorded.
struct Host {
    explicit Host(const QString& folder)
        : module(folder)
        , window(module) {
        window.show();
    }
    void openScreen() { window.findChild<QAction*>(QStringLiteral("mnuControleServAss"))->trigger(); }

    RecordingPrompter prompts;
    ScreenModule module;
    HostMainWindow window;
};

class RefusingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

class TestHostMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
        QCOMPARE(csa::HostFrame::mdiArea(), nullptr);
    }

    void frameWindowIsTheHostFrame() {
        Host host(stubFolder("opens"));
        QCOMPARE(host.window.windowTitle(), QStringLiteral("CSA"));
        QCOMPARE(csa::HostFrame::mdiArea(), host.window.mdiArea());
        QCOMPARE(csa::HostFrame::owner(), &host.window);
    }

    void menuEntryCallsIniProcOncePerTrigger() {
        const QString folder = stubFolder("opens");
        const int before = entryCalls(folder);
        Host host(folder);
        host.openScreen();
        QVERIFY(host.module.isLoaded());
        QCOMPARE(entryCalls(folder), before + 1);
        const QList<QMdiSubWindow*> subWindows = host.window.mdiArea()->subWindowList();
        QCOMPARE(subWindows.size(), 1);
        QCOMPARE(subWindows.constFirst()->windowTitle(), QStringLiteral("Tela de teste"));

        host.openScreen();
        QCOMPARE(entryCalls(folder), before + 2);
        QCOMPARE(host.window.mdiArea()->subWindowList().size(), 1);
        QVERIFY(host.prompts.entries().isEmpty());
    }

    void moduleFailuresAreShownAndTheHostGoesOn_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("expectedParts");
        const QString absent = stubFolder("absent");
        QTest::newRow("no library in the folder")
            << absent
            << QStringList{
                   QStringLiteral("Não foi possível carregar o módulo kov01500 da pasta %1: ").arg(absent),
                   QStringLiteral("kov01500")};
        QTest::newRow("library without IniProc")
            << stubFolder("no_entry")
            << QStringList{QStringLiteral("O módulo kov01500 (%1/").arg(stubFolder("no_entry")),
                           QStringLiteral(") não exporta a rotina IniProc: "), QStringLiteral("IniProc")};
        QTest::newRow("IniProc lets an error out")
            << stubFolder("throws") << QStringList{QStringLiteral("Falha simulada no módulo.")};
    }

    void moduleFailuresAreShownAndTheHostGoesOn() {
        QFETCH(QString, folder);
        QFETCH(QStringList, expectedParts);
        Host host(folder);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            host.openScreen();
            const QStringList errors = host.prompts.texts(PromptKind::Error);
            QCOMPARE(errors.size(), attempt);
            for (const QString& part : expectedParts)
                QVERIFY2(errors.constLast().contains(part), qPrintable(errors.constLast()));
        }
        QVERIFY(host.window.isVisible());
        QVERIFY(host.window.mdiArea()->subWindowList().isEmpty());
    }

    void closingTheFrameClosesTheScreens() {
        Host host(stubFolder("opens"));
        host.openScreen();
        QVERIFY(host.window.close());
        QTRY_VERIFY(host.window.mdiArea()->subWindowList().isEmpty());
    }

    void aScreenThatRefusesToCloseKeepsTheFrameOpen() {
        Host host(stubFolder("opens"));
        auto* refusing = new RefusingWindow;
        refusing->setObjectName(QStringLiteral("frmRecusa"));
        csa::HostFrame::addChildWindow(refusing);
        QVERIFY(!host.window.close());
        QVERIFY(host.window.isVisible());
        QVERIFY(refusing->isVisible());
    }
};

QTEST_MAIN(TestHostMainWindow)
#include "tst_host_main_window.moc"
