// csa-server's command line as an administrator meets it: the built program run as a child process.

#include "csa/cli/program.h"
#include "csa/testsupport/manual_pages.h"
#include "csa/testsupport/program_run.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using csa::testsupport::ProgramRun;

namespace {

// Drives the help rows, the check of the program's own help and the manual page check. A new
// command is covered by those three only once it is in this list.
const QStringList kCommands{
    QStringLiteral("serve"),    QStringLiteral("migrate"), QStringLiteral("seed"),
    QStringLiteral("operator"), QStringLiteral("group"),   QStringLiteral("report-log"),
    QStringLiteral("history"),  QStringLiteral("backup"),  QStringLiteral("restore")};

// Each call starts a fresh process, so no state passes from one row to the next. The tests read
// the result through the exit code, the two output streams and the finished flag.
ProgramRun server(const QStringList& arguments) {
    return csa::testsupport::runProgram(csa::testsupport::builtProgram(QStringLiteral("csa-server")),
                                        arguments);
}

} // namespace

class TestServerCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The usage column holds only the start of the expected output, up to the point where the
    // options of the command begin.
    void helpGoesToStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("usage");
        QTest::newRow("program") << QStringList{QStringLiteral("--help")}
                                 << QStringLiteral("Uso: csa-server <comando>");
        QTest::newRow("program, short")
            << QStringList{QStringLiteral("-h")} << QStringLiteral("Uso: csa-server <comando>");
        // The blank that ends the usage text closes the command name, so a longer name with the
        // same beginning does not match. addRow formats the row's name from the command.
        for (const QString& command : kCommands)
            QTest::addRow("%s", qPrintable(command)) << QStringList{command, QStringLiteral("--help")}
                                                     << QStringLiteral("Uso: csa-server %1 ").arg(command);
        // Here -h follows an option that has already taken its value: 1 belongs to --port, and the
        // help asked for is still that of serve.
        QTest::newRow("after other options") << QStringList{QStringLiteral("serve"), QStringLiteral("--port"),
                                                            QStringLiteral("1"), QStringLiteral("-h")}
                                             << QStringLiteral("Uso: csa-server serve ");
        // A request for help wins over a bad value earlier on the line: --size -3 is not reported
        // and the exit code stays 0.
        QTest::newRow("with a wrong value too")
            << QStringList{QStringLiteral("seed"), QStringLiteral("--size"), QStringLiteral("-3"),
                           QStringLiteral("--help")}
            << QStringLiteral("Uso: csa-server seed ");
    }
    // The finished flag is checked first, because the exit code says something only about a
    // process that ended. On failure the message is the output itself, which shows what was
    // printed instead of the usage.
    void helpGoesToStandardOutput() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, usage);
        const ProgramRun run = server(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(usage), qPrintable(run.out));
        // Both general options must be listed in the help of the program and in that of each
        // command.
        QVERIFY2(run.out.contains(QStringLiteral("--help")) && run.out.contains(QStringLiteral("--version")),
                 qPrintable(run.out));
        // A null QString compares equal to an empty one, so this asks just for no output at all on
        // standard error.
        QCOMPARE(run.err, QString());
    }

    // The pattern is a line break, two blanks, the command and one more blank. That ties the match
    // to an entry of the command list: a mention of seed in running text does not count.
    void theProgramsHelpListsEveryCommand() {
        const ProgramRun run = server({QStringLiteral("--help")});
        for (const QString& command : kCommands)
            QVERIFY2(run.out.contains(QStringLiteral("\n  %1 ").arg(command)), qPrintable(command));
    }

    // Each option says which setting it stands for and what applies without it.
    void helpNamesSettingsAndDefaults_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("parts");
        // Each part is looked for on its own, so their order in the help is free. The closing full
        // stop belongs to the part: a default of 74500 would not pass for 7450.
        QTest::newRow("serve") << QStringList{QStringLiteral("serve"), QStringLiteral("--help")}
                               << QStringList{
                                      QStringLiteral("Configuração: [server] port, CSA_SERVER_PORT."),
                                      QStringLiteral("Padrão: 7450."),
                                      QStringLiteral("Configuração: [server] address, CSA_SERVER_ADDRESS."),
                                      QStringLiteral("Padrão: 127.0.0.1."),
                                      QStringLiteral("Padrão: /etc/csa/csa-server.ini.")};
        QTest::newRow("seed") << QStringList{QStringLiteral("seed"), QStringLiteral("--help")}
                              << QStringList{QStringLiteral("Padrão: 210000."),
                                             QStringLiteral("Padrão: hoje.")};
        QTest::newRow("migrate") << QStringList{QStringLiteral("migrate"), QStringLiteral("--help")}
                                 << QStringList{QStringLiteral("CSA_DB_SQLITE_PATH"),
                                                QStringLiteral("Padrão: /etc/csa/csa-server.ini.")};
    }
    // simplified() turns each run of blanks and line breaks into one blank, so a default that is
    // split after "Padrão:" is still found. The exit code is left to helpGoesToStandardOutput,
    // which runs the same three lines.
    void helpNamesSettingsAndDefaults() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, parts);
        // The help is wrapped; compare it as one line.
        const QString help = server(arguments).out.simplified();
        for (const QString& part : parts)
            QVERIFY2(help.contains(part), qPrintable(part));
    }

    // The option is tried both alone and after a command; the line printed is the same, without
    // the command's name.
    void versionGoesToStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("program") << QStringList{QStringLiteral("--version")};
        QTest::newRow("serve") << QStringList{QStringLiteral("serve"), QStringLiteral("--version")};
        QTest::newRow("operator") << QStringList{QStringLiteral("operator"), QStringLiteral("--version")};
    }
    void versionGoesToStandardOutput() {
        QFETCH(QStringList, arguments);
        const ProgramRun run = server(arguments);
        QCOMPARE(run.exitCode, 0);
        // The whole output is compared, final line break included. The number comes from the
        // library, so a new release needs no change here.
        QCOMPARE(run.out, QStringLiteral("csa-server %1\n").arg(csa::cli::version()));
        QCOMPARE(run.err, QString());
    }

    // A wrong line: the reason, the usage of the command and where to read more, on standard error; 2.
    void wrongLinesAreRefused_data() {
        // The reason is given without the "csa-server: " that wrongLinesAreRefused puts before it.
        // The usage shows how far the line was understood: the program's when no command was
        // recognised, else that of the command.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("usage");
        const QString program = QStringLiteral("Uso: csa-server <comando>");
        QTest::newRow("nothing") << QStringList{} << QStringLiteral("Falta o comando.") << program;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")}
                                         << QStringLiteral("Comando desconhecido: \"drop\".") << program;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob")}
                                        << QStringLiteral("Opção desconhecida: --frob.") << program;
        // An option that merely begins with --help is not taken for it: --help-all is refused like
        // any other unknown name.
        QTest::newRow("unknown option of a command")
            << QStringList{QStringLiteral("serve"), QStringLiteral("--help-all")}
            << QStringLiteral("Opção desconhecida: --help-all.") << QStringLiteral("Uso: csa-server serve ");
        QTest::newRow("missing value")
            << QStringList{QStringLiteral("serve"), QStringLiteral("--port")}
            << QStringLiteral("Falta o valor de --port.") << QStringLiteral("Uso: csa-server serve ");
        // The message names the option without the part after the equals sign, and the usage
        // expected is the form of seed that takes --demo.
        QTest::newRow("value to a switch")
            << QStringList{QStringLiteral("seed"), QStringLiteral("--demo=sim")}
            << QStringLiteral("A opção --demo não leva valor.")
            << QStringLiteral("Uso: csa-server seed --demo");
        QTest::newRow("stray argument") << QStringList{QStringLiteral("migrate"), QStringLiteral("agora")}
                                        << QStringLiteral("Argumento inesperado: \"agora\".")
                                        << QStringLiteral("Uso: csa-server migrate ");
        // The usage goes down to the subcommand: with add recognised, the help shown is for group
        // add and not for group as a whole.
        QTest::newRow("missing arguments")
            << QStringList{QStringLiteral("group"), QStringLiteral("add")}
            << QStringLiteral("Faltam argumentos.") << QStringLiteral("Uso: csa-server group add ");
        // The number is well formed but out of range, since a port goes up to 65535. The message
        // repeats the value as it was typed.
        QTest::newRow("bad port") << QStringList{QStringLiteral("serve"), QStringLiteral("--port"),
                                                 QStringLiteral("70000")}
                                  << QStringLiteral("Valor inválido para --port: 70000.")
                                  << QStringLiteral("Uso: csa-server serve ");
        // Nothing on this line is wrong in itself; it is refused because seed needs one of the two
        // options to know what to create.
        QTest::newRow("seed without a size")
            << QStringList{QStringLiteral("seed")} << QStringLiteral("Use --demo ou --size N.")
            << QStringLiteral("Uso: csa-server seed ");
    }
    // Standard output must stay empty, so a script that reads it never takes an error for data.
    // The line break after the reason makes the first line of the error exactly that text, while
    // the usage may stand anywhere after it.
    void wrongLinesAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QFETCH(QString, usage);
        const ProgramRun run = server(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("csa-server: ") + reason + QLatin1Char('\n')),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(usage), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("--help.")), qPrintable(run.err));
    }

    // A settings file that is named but missing is a failure, not a silent run on the defaults.
    void aMissingSettingsFileIsRefused() {
        QTemporaryDir dir;
        // The folder is new and nothing is written to it, so the path is certain to be missing on
        // any machine.
        const QString missing = dir.filePath(QStringLiteral("csa-server.ini"));
        const ProgramRun run = server({QStringLiteral("migrate"), QStringLiteral("--config"), missing});
        // The code is 1 and not 2: the line itself is well formed and the failure comes from
        // carrying it out. Standard error is compared whole, so no usage text may follow the
        // message.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QStringLiteral("Arquivo de configuração não encontrado: %1.\n").arg(missing));
        // The refusal must come before any work: migrate may not have left a database file beside
        // the missing settings file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("csa.sqlite"))));
    }

    // Clean for the manual page tools, with every command and every option that the help lists.
    void theManualPageIsCleanAndComplete() {
        const QString page = csa::testsupport::manualPage(QStringLiteral("csa-server"));
        const QString warnings = csa::testsupport::manualPageWarnings(page);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (const QString& command : kCommands) {
            // In the page's source a literal hyphen is written with a backslash before it, so
            // report-log has to be looked for as report\-log.
            const QString spelled = QString(command).replace(QLatin1Char('-'), QStringLiteral("\\-"));
            // Bold text can be set inline with \fB or with the .B macro at the start of a line;
            // either form counts as naming the command.
            QVERIFY2(source.contains(QStringLiteral("\\fB") + spelled) ||
                         source.contains(QStringLiteral(".B ") + spelled),
                     qPrintable(command));
            // The options are taken from the command's real help. Finding --config in it first
            // matters, because an empty help would have no options to miss and the comparison
            // below would pass for nothing.
            const QString help = server({command, QStringLiteral("--help")}).out;
            QVERIFY(help.contains(QStringLiteral("--config")));
            QCOMPARE(csa::testsupport::optionsMissingFromManualPage(page, help), QStringList());
        }
    }

    // Every key in the settings' tables of the reference (docs/server-settings.md, docs/database.md) is in
    // the manual page.
    void theManualPageHasEverySetting_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("section");
        // The section is the heading as it stands in the document; a heading that is reworded
        // there has to be changed here too.
        QTest::newRow("server") << QStringLiteral("docs/server-settings.md")
                                << QStringLiteral("## `[server]`");
        QTest::newRow("database") << QStringLiteral("docs/database.md") << QStringLiteral("## Settings");
    }
    void theManualPageHasEverySetting() {
        QFETCH(QString, reference);
        QFETCH(QString, section);
        QFile page(csa::testsupport::manualPage(QStringLiteral("csa-server")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(page.readAll());
        // CSA_SOURCE_DIR has to name the root of the source tree. Without it the path starts at
        // /docs and the check on the opened file fails.
        QFile file(qEnvironmentVariable("CSA_SOURCE_DIR") + QLatin1Char('/') + reference);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype start = text.indexOf(section);
        QVERIFY(start >= 0);
        // The text is cut at the next heading of the same level. The blank after the two signs
        // keeps deeper headings, which have a third sign there, inside the section.
        const QString table = text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
        // Matches a table row whose first cell holds one key, or two with a comma between them.
        // Titles and ruler lines have no quoted name there and are passed over.
        static const QRegularExpression row(QStringLiteral("^\\| `([a-z_]+)`(?:, `([a-z_]+)`)? \\|"),
                                            QRegularExpression::MultilineOption);
        int keys = 0;
        // The second capture is empty for a row with a single key, hence the test before counting.
        for (const QRegularExpressionMatch& match : row.globalMatch(table))
            for (const QString& key : {match.captured(1), match.captured(2)})
                if (!key.isEmpty()) {
                    ++keys;
                    // A line break or a blank must come before the key, so port is not found
                    // inside a word such as report.
                    QVERIFY2(source.contains(QLatin1Char('\n') + key) ||
                                 source.contains(QLatin1Char(' ') + key),
                             qPrintable(key));
                }
        // Guards against a table whose layout has changed: the pattern would then match nothing
        // and the loop would pass without checking a key.
        QVERIFY(keys >= 5);
    }
};

// No window system is needed, so the test also runs on a machine without a display.
QTEST_GUILESS_MAIN(TestServerCommandLine)
#include "tst_server_command_line.moc"
