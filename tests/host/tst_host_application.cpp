/*
 * Runs the host inside the test process against a sign-on server on the loopback address. Since
 * runHost returns only when the host has ended, a timer-driven HostUser acts meanwhile: it
 * confirms message boxes and closes the frame once a screen is open. The tests then compare the
 * exit code with what the user saw, what the server recorded and, after a full run, the
 * process-wide state left behind.
 */
#include "csa/forms/host_frame.h"
#include "csa/host/host_application.h"
#include "csa/host/host_settings.h"
#include "csa/lib/dbgeral.h"
#include "csa/net/session.h"
#include "sign_on_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using csa::test::kOperator;
using csa::test::kPassword;

namespace {

// Plays the user of a running host: notes and confirms every message box, and once the screen is open notes
// what the frame shows and closes it, which ends the program.
class HostUser : public QObject {
public:
    HostUser() {
        // The timer also fires inside the event loop of a modal box, which is how look() gets its
        // turn while runHost is blocked. HostUser must therefore exist before runHost is called.
        connect(&m_timer, &QTimer::timeout, this, &HostUser::look);
        m_timer.start(10);
    }
    QStringList messages;
    QString screenTitle;
    QString sessionText;

private:
    void look() {
        // A modal box comes first, one per tick: its text is noted and its first button ends it,
        // so that the host can go on.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->buttons().constFirst()->click();
            return;
        }
        QMdiArea* area = csa::HostFrame::mdiArea();
        // Ticks before the frame exists or before a screen is open have nothing to do.
        if (!area || area->subWindowList().isEmpty())
            return;
        screenTitle = area->subWindowList().constFirst()->windowTitle();
        sessionText = area->window()->findChild<QLabel*>(QStringLiteral("lblSessao"))->text();
        // Stopped before the close, so that no later tick reads or closes the frame a second time.
        m_timer.stop();
        area->window()->close();
    }

    QTimer m_timer;
};

QString createGeneralDatabase(const QString& path) {
    {
        // The connection object has to be gone before removeDatabase below, hence the inner block.
        // An empty return value tells the caller that the file could not be opened.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        if (!db.open())
            return {};
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return path;
}

} // namespace

class TestHostApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Test mode moves the standard paths to folders of their own. The check that follows must
        // come before the removal, or a user's real settings file could be deleted.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(csa::host::userSettingsFile().contains(QStringLiteral("qttest")),
                 qPrintable(csa::host::userSettingsFile()));
        QFile::remove(csa::host::userSettingsFile());
        QVERIFY(m_dir.isValid());
    }

    // The session is shared by the whole process, so a sign-on from one test would otherwise still
    // be there in the next.
    void init() { csa::currentSession() = csa::Session(); }

    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
        // The file was removed in initTestCase, so finding it here means that a run wrote
        // settings, which these starts must not do.
        QVERIFY(!QFile::exists(csa::host::userSettingsFile()));
    }

    void aPasswordFileOthersMayReadIsRefused() {
        const QString file = m_dir.filePath(QStringLiteral("senha-aberta"));
        // The password itself is right; only the read permission for group and others can cause
        // the refusal.
        QVERIFY(csa::test::writePasswordFile(
            file, kPassword, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        HostUser user;
        QCOMPARE(csa::host::runHost(options(file)), 1);
        QCOMPARE(user.messages.size(), 1);
        QVERIFY2(user.messages.constFirst().contains(QStringLiteral("somente pelo seu dono")),
                 qPrintable(user.messages.constFirst()));
        // The refusal comes before any sign-on: no password reached the server.
        QVERIFY(m_server.authenticator->passwords().isEmpty());
        QVERIFY(user.screenTitle.isEmpty());
    }

    void unattendedStartOpensTheScreenAndSignsOffAtTheEnd() {
        const QString file = m_dir.filePath(QStringLiteral("senha"));
        QVERIFY(csa::test::writePasswordFile(file, kPassword, QFile::ReadOwner | QFile::WriteOwner));
        const QString generalDatabase = createGeneralDatabase(m_dir.filePath(QStringLiteral("geral.sqlite")));
        QVERIFY(!generalDatabase.isEmpty());
        HostUser user;
        csa::host::HostOptions unattended = options(file);
        unattended.generalDatabase = generalDatabase;
        // The stub module from this folder opens a window titled "Tela de teste", the title
        // HostUser notes further down.
        unattended.moduleFolder = QStringLiteral(CSA_STUB_MODULES "/opens");
        unattended.openScreen = true;
        const int exitCode = csa::host::runHost(unattended);
        QCOMPARE(exitCode, 0);
        QCOMPARE(user.messages, QStringList());
        QCOMPARE(user.screenTitle, QStringLiteral("Tela de teste"));
        QVERIFY2(user.sessionText.contains(kOperator), qPrintable(user.sessionText));
        QVERIFY2(user.sessionText.contains(QStringLiteral("127.0.0.1:%1").arg(m_server.port())),
                 qPrintable(user.sessionText));
        // One password and one sign-off mean a single sign-on, ended exactly once. The checks
        // after these look at what the run leaves in the process: no token, no open database and
        // no registered MDI area.
        QCOMPARE(m_server.authenticator->passwords(), QStringList{kPassword});
        QCOMPARE(m_server.authenticator->signOffs(), 1);
        QVERIFY(csa::currentSession().token.isEmpty());
        QVERIFY(!csa::dbgeral::isOpen());
        QCOMPARE(csa::HostFrame::mdiArea(), nullptr);
    }

private:
    // The server listens on a port picked by the system, so the port is read from it. The general
    // database, module folder and screen opening keep their defaults unless a test sets them.
    csa::host::HostOptions options(const QString& passwordFile) const {
        csa::host::HostOptions options;
        options.server = QStringLiteral("127.0.0.1");
        options.port = m_server.port();
        options.operatorCode = kOperator;
        options.passwordFile = passwordFile;
        return options;
    }

    // One server serves all tests and its records add up. The refusal test expects an empty
    // password list, so it has to stay ahead of the test that signs on; Qt Test runs the slots in
    // the order of their declaration.
    csa::test::SignOnServer m_server;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestHostApplication)
#include "tst_host_application.moc"
