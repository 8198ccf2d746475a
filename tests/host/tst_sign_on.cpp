#include "csa/data/errors.h"
#include "csa/host/host_sign_on.h"
#include "csa/host/sign_on_dialog.h"
#include "csa/lib/prompts.h"
#include "csa/net/session.h"
#include "sign_on_server.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using csa::PromptKind;
using csa::host::SignOnDialog;
using csa::host::SignOnValues;
using csa::test::kOperator;
using csa::test::kPassword;

namespace {

// Every log line written while it lives.
class LogCapture {
public:
    LogCapture()
        : m_previous(qInstallMessageHandler(&LogCapture::handle)) {
        lines().clear();
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler m_previous;
};

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSignOn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        csa::currentSession() = csa::Session();
        m_prompts.clear();
        QVERIFY(m_dir.isValid());
        m_settingsFile = m_dir.filePath(QStringLiteral("csa-host-%1.ini").arg(++m_settingsCount));
        m_passwordsBefore = int(m_server.authenticator->passwords().size());
    }

    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    void initialValuesAndFocus() {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        SignOnDialog dialog({kOperator, QStringLiteral("srv.exemplo"), 7460}, settings);
        QCOMPARE(edit(dialog, "edtOperador")->text(), kOperator);
        QCOMPARE(edit(dialog, "edtOperador")->maxLength(), 12);
        QCOMPARE(edit(dialog, "edtSenha")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(dialog, "edtServidor")->text(), QStringLiteral("srv.exemplo"));
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("edtPorta"))->value(), 7460);
        QCOMPARE(dialog.focusWidget(), edit(dialog, "edtSenha"));
    }

    void successFillsTheSessionAndKeepsNoPassword() {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        SignOnDialog dialog({QString(), QStringLiteral("127.0.0.1"), m_server.port()}, settings);
        dialog.show();
        QTest::keyClicks(edit(dialog, "edtOperador"), kOperator);
        QTest::keyClicks(edit(dialog, "edtSenha"), kPassword);
        const LogCapture log;
        clickSignOn(dialog);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        const csa::Session& session = csa::currentSession();
        QCOMPARE(session.operatorCode, kOperator);
        QCOMPARE(session.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(session.port, m_server.port());
        QCOMPARE(session.token, csa::test::kToken);
        QCOMPARE(m_server.authenticator->passwords().mid(m_passwordsBefore), QStringList{kPassword});
        QVERIFY(edit(dialog, "edtSenha")->text().isEmpty());

        const QSettings stored(m_settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("SignOn/operator")).toString(), kOperator);
        QCOMPARE(stored.value(QStringLiteral("SignOn/server")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(stored.value(QStringLiteral("SignOn/port")).toUInt(), uint(m_server.port()));
        const QByteArray raw = fileBytes(m_settingsFile);
        QVERIFY(!raw.isEmpty());
        QVERIFY(!raw.contains(kPassword.toUtf8()));
        for (const QString& line : LogCapture::lines())
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    void refusalShowsTheServersMessageAndClearsThePassword() {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        SignOnDialog dialog({kOperator, QStringLiteral("127.0.0.1"), m_server.port()}, settings);
        dialog.show();
        QTest::keyClicks(edit(dialog, "edtSenha"), QStringLiteral("errada"));
        clickSignOn(dialog);

        QCOMPARE(m_prompts.texts(), QStringList{QStringLiteral("Operador ou senha inválidos.")});
        QCOMPARE(m_prompts.entries().constFirst().kind, PromptKind::Error);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(edit(dialog, "edtSenha")->text().isEmpty());
        QCOMPARE(dialog.focusWidget(), edit(dialog, "edtSenha"));
        QCOMPARE(edit(dialog, "edtOperador")->text(), kOperator);
        QVERIFY(csa::currentSession().token.isEmpty());
        QVERIFY(!QFile::exists(m_settingsFile));

        // The operator tries again with the right password in the same dialog.
        m_prompts.clear();
        QTest::keyClicks(edit(dialog, "edtSenha"), kPassword);
        clickSignOn(dialog);
        QVERIFY(m_prompts.entries().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(csa::currentSession().token, csa::test::kToken);
    }

    void connectionFailureNamesTheServerAndKeepsTheFields() {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        const quint16 port = closedPort();
        SignOnDialog dialog({kOperator, QStringLiteral("127.0.0.1"), port}, settings);
        dialog.show();
        QTest::keyClicks(edit(dialog, "edtSenha"), kPassword);
        clickSignOn(dialog);

        const QStringList errors = m_prompts.texts(PromptKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.constFirst().startsWith(
                     QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:%1").arg(port)),
                 qPrintable(errors.constFirst()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit(dialog, "edtSenha")->text(), kPassword);
        QCOMPARE(dialog.focusWidget(), edit(dialog, "edtServidor"));
        QVERIFY(csa::currentSession().token.isEmpty());
        QVERIFY(!QFile::exists(m_settingsFile));
        dialog.reject();
    }

    void theTlsChoiceReachesTheConnection() {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        SignOnValues initial{kOperator, QStringLiteral("127.0.0.1"), m_server.port()};
        initial.useTls = true;
        SignOnDialog dialog(initial, settings);
        dialog.show();
        QTest::keyClicks(edit(dialog, "edtSenha"), kPassword);
        clickSignOn(dialog);
        // The loopback server speaks plain TCP: the handshake fails before any password is sent.
        QCOMPARE(m_prompts.texts(PromptKind::Error).size(), 1);
        QVERIFY(csa::currentSession().useTls);
        QVERIFY(csa::currentSession().token.isEmpty());
        QCOMPARE(m_server.authenticator->passwords().size(), m_passwordsBefore);
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }

    void theLargestReplyReachesTheSession() {
        SignOnValues values{kOperator, QStringLiteral("127.0.0.1"), m_server.port()};
        values.maxFrameBytes = 3 * 1024 * 1024;
        csa::host::signOnToServer(values, kPassword);
        QCOMPARE(csa::currentSession().maxFrameBytes, values.maxFrameBytes);
        QCOMPARE(csa::currentSession().token, csa::test::kToken);
    }

    void emptyFieldsAreAskedForBeforeAnyCall_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("operator") << "  " << kPassword << "127.0.0.1"
                                  << "Informe o código do operador."
                                  << "edtOperador";
        QTest::newRow("password") << kOperator << ""
                                  << "127.0.0.1"
                                  << "Informe a senha."
                                  << "edtSenha";
        QTest::newRow("server") << kOperator << kPassword << " "
                                << "Informe o endereço do servidor."
                                << "edtServidor";
    }

    void emptyFieldsAreAskedForBeforeAnyCall() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        SignOnDialog dialog({operatorCode, server, m_server.port()}, settings);
        dialog.show();
        edit(dialog, "edtSenha")->setText(password);
        clickSignOn(dialog);
        QCOMPARE(m_prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(dialog.focusWidget(), edit(dialog, focused.toLatin1().constData()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_server.authenticator->passwords().size(), m_passwordsBefore);
        dialog.reject();
    }

    void passwordFileMustBeTheOwnersOnly_data() {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0600") << int(QFile::ReadOwner | QFile::WriteOwner) << true;
        QTest::newRow("0400") << int(QFile::ReadOwner) << true;
        QTest::newRow("0644") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther)
                              << false;
        QTest::newRow("0640") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << false;
        QTest::newRow("0602") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther) << false;
    }

    void passwordFileMustBeTheOwnersOnly() {
        QFETCH(int, permissions);
        QFETCH(bool, accepted);
        const QString path = m_dir.filePath(QStringLiteral("senha-%1").arg(m_settingsCount));
        QVERIFY(csa::test::writePasswordFile(path, kPassword, QFile::Permissions(permissions)));

        const SignOnValues values{kOperator, QStringLiteral("127.0.0.1"), m_server.port()};
        if (accepted) {
            csa::host::signOnWithPasswordFile(values, path);
            QCOMPARE(csa::currentSession().token, csa::test::kToken);
            QCOMPARE(m_server.authenticator->passwords().mid(m_passwordsBefore), QStringList{kPassword});
            return;
        }
        try {
            csa::host::signOnWithPasswordFile(values, path);
            QFAIL("a password file that others may use was accepted");
        } catch (const csa::Error& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("somente pelo seu dono")),
                     qPrintable(error.message()));
            QVERIFY(!error.message().contains(kPassword));
        }
        QCOMPARE(m_server.authenticator->passwords().size(), m_passwordsBefore);
        QVERIFY(csa::currentSession().token.isEmpty());
    }

    void passwordFileNeedsAnOperator() {
        const SignOnValues values{QString(), QStringLiteral("127.0.0.1"), m_server.port()};
        QVERIFY_THROWS_EXCEPTION(csa::Error, csa::host::signOnWithPasswordFile(
                                                 values, m_dir.filePath(QStringLiteral("sem-operador"))));
        QCOMPARE(m_server.authenticator->passwords().size(), m_passwordsBefore);
    }

private:
    static QLineEdit* edit(const QDialog& dialog, const char* name) {
        auto* found = dialog.findChild<QLineEdit*>(QLatin1String(name));
        if (!found)
            qFatal("no line edit %s", name);
        return found;
    }
    static void clickSignOn(const QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnEntrar")), Qt::LeftButton);
    }

    csa::test::SignOnServer m_server;
    csa::RecordingPrompter m_prompts;
    QTemporaryDir m_dir;
    QString m_settingsFile;
    int m_settingsCount = 0;
    int m_passwordsBefore = 0;
};

QTEST_MAIN(TestSignOn)
#include "tst_sign_on.moc"
