// csa-host's command line as a user meets it: the built program run as a child process without a display.

#include "csa/cli/program.h"
#include "csa/testsupport/manual_pages.h"
#include "csa/testsupport/program_run.h"

#include <QTest>

using csa::testsupport::ProgramRun;

namespace {

// No display of any kind: a program that built its application object would abort.
ProgramRun host(const QStringList& arguments) {
    // A changed copy for the child only. QT_QPA_PLATFORM goes too, because a value such as
    // "offscreen" would let the application object start without a display and hide the mistake
    // these tests look for.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    return csa::testsupport::runProgram(csa::testsupport::builtProgram(QStringLiteral("csa-host")), arguments,
                                        environment);
}

} // namespace

// Pins down the two outcomes a caller's script relies on: a request for information gives exit
// code 0 with its text on standard output and nothing on standard error, while a wrong line gives
// exit code 2 with everything on standard error.
class TestHostCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("start");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")}
                              << QStringLiteral("Uso: csa-host [opções]\n");
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")}
                                    << QStringLiteral("Uso: csa-host [opções]\n");
        // Help wins although another option with a value stands before it.
        QTest::newRow("help among other options")
            << QStringList{QStringLiteral("--server"), QStringLiteral("srv"), QStringLiteral("--help")}
            << QStringLiteral("Uso: csa-host [opções]\n");
        // The number comes from csa::cli::version(), so a new version needs no change here.
        QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                                 << QStringLiteral("csa-host %1\n").arg(csa::cli::version());
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, start);
        const ProgramRun run = host(arguments);
        // Checked first, because the exit code and output of a run that did not finish prove
        // nothing.
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        // Only the beginning is compared, so options can be added to the help without touching
        // these rows.
        QVERIFY2(run.out.startsWith(start), qPrintable(run.out));
        QCOMPARE(run.err, QString());
    }

    void helpNamesSettingsAndDefaults() {
        // simplified() turns line breaks and column padding into single spaces, so a part is found
        // wherever the help wraps its lines. "--server <endereço>" and its description, for
        // example, match with one space between them.
        const QString help = host({QStringLiteral("--help")}).out.simplified();
        for (const QString& part :
             {QStringLiteral("--server <endereço> Endereço do servidor. Configuração: [SignOn] "
                             "server. Padrão: 127.0.0.1."),
              QStringLiteral("Configuração: [SignOn] port. Padrão: 7450."),
              QStringLiteral("Configuração: [Module] folder."), QStringLiteral("csa-host.ini")})
            QVERIFY2(help.contains(part), qPrintable(part));
    }

    // Each row gives only the reason; the test wraps it in the fixed lines around it. Port 0 is a
    // number and is still refused as out of range.
    void wrongLinesAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--senha"), QStringLiteral("x")}
                                        << QStringLiteral("Opção desconhecida: --senha.");
        QTest::newRow("missing value")
            << QStringList{QStringLiteral("--port")} << QStringLiteral("Falta o valor de --port.");
        QTest::newRow("bad value") << QStringList{QStringLiteral("--port"), QStringLiteral("0")}
                                   << QStringLiteral("Porta do servidor inválida: \"0\".");
        QTest::newRow("stray argument")
            << QStringList{QStringLiteral("extra")} << QStringLiteral("Argumento inesperado: \"extra\".");
    }
    void wrongLinesAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const ProgramRun run = host(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        // The whole text is compared, so nothing may be added to it. For "--port" alone it reads
        // "csa-host: Falta o valor de --port.", then the usage line and the pointer to --help.
        QCOMPARE(run.err,
                 QStringLiteral("csa-host: %1\nUso: csa-host [opções]\nVeja csa-host --help.\n").arg(reason));
    }

    void theManualPageIsCleanAndHasEveryOption() {
        const QString page = csa::testsupport::manualPage(QStringLiteral("csa-host"));
        const QString warnings = csa::testsupport::manualPageWarnings(page);
        // The warnings double as the failure message, so a broken page shows its faults in the
        // test log.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        const QString help = host({QStringLiteral("--help")}).out;
        // Shows that the help really lists options; otherwise the empty result expected next could
        // merely come from an empty help text.
        QVERIFY(help.contains(QStringLiteral("--tls-ca")));
        QCOMPARE(csa::testsupport::optionsMissingFromManualPage(page, help), QStringList());
    }
};

// The test process creates no GUI application either, so it can run where there is no display.
QTEST_GUILESS_MAIN(TestHostCommandLine)
#include "tst_host_command_line.moc"
