/*
 * Checks how a command line is parsed, refused and explained to the user. The outcome table and
 * the value checks parse with the sample command from toolLine, going through parsed, which
 * catches both output streams and the exit code in one Outcome. The layout and hidden-option tests
 * build lines of their own, because they look at the help text or at another way of reading single
 * dashes. Most expected messages are compared whole, so a change of wording has to be made here
 * too.
 */
#include "csa/cli/command_line.h"
#include "csa/cli/program.h"

#include <QTest>

using csa::cli::CommandLine;

namespace {

struct Outcome {
    // Empty when parsing succeeded and the program should go on; otherwise the code it should exit
    // with.
    std::optional<int> code;
    QString out;
    QString err;
};

// The name has two words on purpose: usage lines show "ferramenta copiar", while error messages
// and the version start with "ferramenta" alone. A new line is built for each test, so no parsed
// values carry over.
CommandLine toolLine() {
    CommandLine line(QStringLiteral("ferramenta copiar"), {QStringLiteral("ORIGEM [DESTINO] [opções]")},
                     QStringLiteral("Copia a origem para o destino."));
    // One option with a value, a setting and a default, and one switch with a short and a long
    // name: enough to provoke both a forgotten value and a value given to a switch.
    line.addOptions({{{QStringLiteral("level"), QStringLiteral("Nível de compressão."), QStringLiteral("n")},
                      QStringLiteral("[copy] level, TOOL_LEVEL"),
                      QStringLiteral("6")},
                     {{{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("Sem mensagens.")}}});
    // One or two positional arguments, so none at all and a third one are both refused.
    line.setArgumentCount(1, 2);
    return line;
}

// The streams write into the strings of the result and go away when the function returns, leaving
// the text complete for the caller.
Outcome parsed(CommandLine& line, const QStringList& arguments) {
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    outcome.code = line.parse(arguments, out, err);
    return outcome;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code"); // -1: the program goes on
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // A refusal ends with this short usage, not with the full help, so it is appended to each
        // expected error below.
        const QString usage = QStringLiteral(
            "Uso: ferramenta copiar ORIGEM [DESTINO] [opções]\nVeja ferramenta copiar --help.\n");
        QTest::newRow("runs") << QStringList{QStringLiteral("a"), QStringLiteral("--level"),
                                             QStringLiteral("9")}
                              << -1 << QString() << QString();
        // No positional argument is given, which alone would be an error with code 2; the request
        // for help is answered first and gives 0.
        QTest::newRow("help wins over a missing argument")
            << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Uso: ferramenta copiar ORIGEM")
            << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("ferramenta %1\n").arg(csa::cli::version()) << QString();
        QTest::newRow("unknown long option")
            << QStringList{QStringLiteral("a"), QStringLiteral("--fast")} << 2 << QString()
            << QStringLiteral("ferramenta: Opção desconhecida: --fast.\n") + usage;
        // A single dash before several letters is read as several short options, so "-xy" is
        // reported as -x and -y, in the plural form of the message.
        QTest::newRow("unknown short options")
            << QStringList{QStringLiteral("a"), QStringLiteral("-xy")} << 2 << QString()
            << QStringLiteral("ferramenta: Opções desconhecidas: -x, -y.\n") + usage;
        QTest::newRow("missing value")
            << QStringList{QStringLiteral("a"), QStringLiteral("--level")} << 2 << QString()
            << QStringLiteral("ferramenta: Falta o valor de --level.\n") + usage;
        QTest::newRow("value to a switch")
            << QStringList{QStringLiteral("a"), QStringLiteral("--quiet=1")} << 2 << QString()
            << QStringLiteral("ferramenta: A opção --quiet não leva valor.\n") + usage;
        QTest::newRow("too few arguments") << QStringList{QStringLiteral("-q")} << 2 << QString()
                                           << QStringLiteral("ferramenta: Faltam argumentos.\n") + usage;
        QTest::newRow("too many arguments")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 2 << QString()
            << QStringLiteral("ferramenta: Argumento inesperado: \"c\".\n") + usage;
    }
    void outcomes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        CommandLine line = toolLine();
        const Outcome outcome = parsed(line, arguments);
        // The column cannot hold an empty optional, so -1 stands for it and is turned back here.
        QCOMPARE(outcome.code, code < 0 ? std::nullopt : std::optional<int>(code));
        // Help is long, so only its beginning is given in the table. As any text starts with an
        // empty string, the second condition is needed to make an empty expectation demand empty
        // output.
        QVERIFY2(outcome.out.startsWith(out) && (out.isEmpty() == outcome.out.isEmpty()),
                 qPrintable(outcome.out));
        QCOMPARE(outcome.err, err);
    }

    void valuesAfterParsing() {
        CommandLine line = toolLine();
        // The option stands between the two arguments, so this also shows that options are
        // recognised after the first positional one.
        QVERIFY(!parsed(line, {QStringLiteral("a"), QStringLiteral("--level=3"), QStringLiteral("b")}).code);
        QCOMPARE(line.parser().value(QStringLiteral("level")), QStringLiteral("3"));
        QCOMPARE(line.parser().positionalArguments(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void refusalOfACommandsOwnCheck() {
        CommandLine line = toolLine();
        QString text;
        QTextStream err(&text);
        // For checks a command makes itself after parsing, such as the range of a value: the
        // message gets the same prefix and usage as the parser's own refusals, and the caller can
        // return the result as its exit code.
        QCOMPARE(line.refuse(err, QStringLiteral("Nível inválido: 12.")), csa::cli::kWrongUsage);
        QVERIFY2(text.startsWith(QStringLiteral("ferramenta: Nível inválido: 12.\nUso: ferramenta copiar")),
                 qPrintable(text));
    }

    // Every option with its setting and default, its text in one column, nothing wider than a terminal.
    void helpLayout() {
        CommandLine line(
            QStringLiteral("ferramenta"), {QStringLiteral("[opções]"), QStringLiteral("--lista")},
            QStringLiteral("Uma descrição longa o bastante para ocupar mais de uma linha do terminal, "
                           "com palavras comuns e nenhuma delas maior que a largura da linha."));
        line.addOptions(
            {{{QStringLiteral("port"), QStringLiteral("Porta em que escuta."), QStringLiteral("porta")},
              QStringLiteral("[server] port, TOOL_PORT"),
              QStringLiteral("7450")},
             {{QStringLiteral("a-very-long-option-name"), QStringLiteral("Uma opção de nome comprido."),
               QStringLiteral("valor")}}});
        line.addList(QStringLiteral("Comandos:"), {{QStringLiteral("serve"), QStringLiteral("Serve.")}});
        const QString help = line.helpText();
        // A second usage form is indented by five spaces, the width of "Uso: ", so that the forms
        // line up.
        QVERIFY2(help.startsWith(QStringLiteral("Uso: ferramenta [opções]\n     ferramenta --lista\n")),
                 qPrintable(help));
        const QStringList lines = help.split(QLatin1Char('\n'));
        for (const QString& text : lines)
            QVERIFY2(text.size() <= 79, qPrintable(text));
        // The text column starts after 18 characters: two spaces, "--port <porta>" with 14, and
        // two more. The settings, the default and the line for --help below are indented to the
        // same place.
        const qsizetype port = lines.indexOf(QStringLiteral("  --port <porta>  Porta em que escuta."));
        // indexOf gives -1 when the line is absent, and index 0 is the usage line, so only a
        // positive index is a real find. It also keeps the accesses after it in range.
        QVERIFY2(port > 0, qPrintable(help));
        QCOMPARE(lines.at(port + 1),
                 QStringLiteral("                  Configuração: [server] port, TOOL_PORT."));
        QCOMPARE(lines.at(port + 2), QStringLiteral("                  Padrão: 7450."));
        // Too wide for the column: the text goes on the next line, in the column.
        const qsizetype wide = lines.indexOf(QStringLiteral("  --a-very-long-option-name <valor>"));
        QVERIFY2(wide > 0, qPrintable(help));
        QCOMPARE(lines.at(wide + 1), QStringLiteral("                  Uma opção de nome comprido."));
        QVERIFY(lines.contains(QStringLiteral("  -h, --help      Mostra esta ajuda.")));
        // Lists added by the program come before the options, whatever the order of the calls.
        QVERIFY(lines.indexOf(QStringLiteral("Comandos:")) < lines.indexOf(QStringLiteral("Opções:")));
    }

    // Options the toolkit takes itself: accepted as single-dash words, never listed.
    void hiddenOptions() {
        CommandLine line(QStringLiteral("janela"), {QStringLiteral("[opções]")}, QString());
        line.addHiddenOptions({{QStringLiteral("style"), QString(), QStringLiteral("valor")},
                               {QStringLiteral("reverse"), QString()}});
        // Without this call "-style" would be taken apart into the short options -s, -t and so on,
        // as "-xy" is in the outcome table.
        line.acceptSingleDashWords();
        QVERIFY(
            !parsed(line, {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse")})
                 .code);
        QCOMPARE(line.parser().value(QStringLiteral("style")), QStringLiteral("fusion"));
        QVERIFY(!line.helpText().contains(QStringLiteral("style")));
        // The short help option still works in this mode, and the same line can be parsed a second
        // time.
        QCOMPARE(parsed(line, {QStringLiteral("-h")}).code, std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
