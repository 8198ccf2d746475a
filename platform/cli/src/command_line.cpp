/*
 * Wraps QCommandLineParser so that the help, the version and the refusals are worded and laid out
 * here instead of by Qt. The setup methods feed the parser and, for what the help shows, lists
 * kept beside it; parse() then reads the line and either ends the program with an exit code or
 * leaves the values in the parser. Options, argument limits and the single-dash mode therefore
 * have to be set before parse() is called.
 */
#include "csa/cli/command_line.h"

#include "csa/cli/program.h"
#include "help_layout.h"
#include "parse_error.h"

namespace csa::cli {

namespace {

constexpr int kDone = 0;

// Joins the names in the order they were declared, then the value's name if the option takes one:
// h and help give "-h, --help", while a server option whose value is called host gives "--server
// <host>".
QString optionLabel(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << optionSpelling(name);
    QString label = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        label += QStringLiteral(" <%1>").arg(option.valueName());
    return label;
}

// The setting and the default each get a paragraph of their own, left out when empty, so an option
// whose default is an empty text shows no default at all.
QStringList optionParagraphs(const Option& option) {
    QStringList paragraphs{option.option.description()};
    if (!option.setting.isEmpty())
        paragraphs << QStringLiteral("Configuração: %1.").arg(option.setting);
    if (!option.defaultValue.isEmpty())
        paragraphs << QStringLiteral("Padrão: %1.").arg(option.defaultValue);
    return paragraphs;
}

} // namespace

CommandLine::CommandLine(QString command, QStringList synopsis, QString description)
    : m_command(std::move(command))
    , m_synopsis(std::move(synopsis))
    , m_description(std::move(description))
    , m_parser(std::make_unique<QCommandLineParser>())
    , m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda."))
    , m_version(QStringLiteral("version"), QStringLiteral("Mostra a versão.")) {
    // These two go straight to the parser and not into m_options, which is why helpText() adds
    // their rows itself.
    m_parser->addOption(m_help);
    m_parser->addOption(m_version);
}

void CommandLine::addOptions(const QList<Option>& options) {
    for (const Option& option : options) {
        m_parser->addOption(option.option);
        m_options << option;
    }
}

void CommandLine::addHiddenOptions(const QList<QCommandLineOption>& options) {
    // Taken by value because the flag is set on the copy. The options stay out of m_options, the
    // list helpText() prints from.
    for (QCommandLineOption option : options) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser->addOption(option);
    }
}

void CommandLine::setArgumentCount(qsizetype minimum, qsizetype maximum) {
    m_minimumArguments = minimum;
    m_maximumArguments = maximum;
}

void CommandLine::addList(const QString& title, const QList<HelpEntry>& entries) {
    m_lists.append({title, entries});
}

void CommandLine::setEpilogue(const QString& text) {
    m_epilogue = text;
}

void CommandLine::acceptSingleDashWords() {
    // In the parser's default mode -style would be read as the short options s, t, y, l and e.
    m_parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

std::optional<int> CommandLine::parse(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // The parser skips the first element as the program's name, so the command is put there as one
    // string, even when it has two words. A line that fails here is refused even if it also holds
    // --help.
    if (!m_parser->parse(QStringList{m_command} + arguments))
        return refuse(err, parseErrorReason(*m_parser));
    // Tested before the arguments are counted, so --help works without the required ones; it also
    // wins over --version.
    if (m_parser->isSet(m_help)) {
        out << helpText() << Qt::flush;
        return kDone;
    }
    if (m_parser->isSet(m_version)) {
        // Only the first word is printed: "csa-server serve" shows the version as that of
        // csa-server.
        out << m_command.section(QLatin1Char(' '), 0, 0) << QLatin1Char(' ') << version() << Qt::endl;
        return kDone;
    }
    const QStringList positional = m_parser->positionalArguments();
    // The maximum is also the index of the first surplus argument: with a maximum of 1 and the
    // arguments "a b", the refusal names b.
    if (positional.size() > m_maximumArguments)
        return refuse(err,
                      QStringLiteral("Argumento inesperado: \"%1\".").arg(positional.at(m_maximumArguments)));
    if (positional.size() < m_minimumArguments)
        return refuse(err, QStringLiteral("Faltam argumentos."));
    return std::nullopt;
}

int CommandLine::refuse(QTextStream& err, const QString& reason) const {
    // The reason is prefixed with the program's name alone, but the closing hint keeps the whole
    // command, so it leads to that command's own help.
    err << m_command.section(QLatin1Char(' '), 0, 0) << QStringLiteral(": ") << reason << QLatin1Char('\n')
        << usageText() << QStringLiteral("Veja %1 --help.").arg(m_command) << Qt::endl;
    return kWrongUsage;
}

QString CommandLine::usageText() const {
    const QString lead = QStringLiteral("Uso: ");
    QString text;
    // Lines after the first start with as many spaces as "Uso: " has characters, five, so the
    // commands stand under each other.
    for (qsizetype i = 0; i < m_synopsis.size(); ++i)
        text += (i == 0 ? lead : QString(lead.size(), QLatin1Char(' '))) + m_command + QLatin1Char(' ') +
                m_synopsis.at(i) + QLatin1Char('\n');
    return text;
}

QString CommandLine::helpText() const {
    QString text = usageText();
    if (!m_description.isEmpty())
        text += QLatin1Char('\n') + paragraphsText(m_description);
    for (const auto& [title, entries] : m_lists) {
        QList<std::pair<QString, QStringList>> listRows;
        for (const HelpEntry& entry : entries)
            listRows.append({entry.name, {entry.text}});
        text += QLatin1Char('\n') + title + QLatin1Char('\n') + helpColumns(listRows);
    }
    QList<std::pair<QString, QStringList>> rows;
    for (const Option& option : m_options)
        rows.append({optionLabel(option.option), optionParagraphs(option)});
    for (const QCommandLineOption& own : {m_help, m_version})
        rows.append({optionLabel(own), {own.description()}});
    text += QStringLiteral("\nOpções:\n") + helpColumns(rows);
    if (!m_epilogue.isEmpty())
        text += QLatin1Char('\n') + paragraphsText(m_epilogue);
    return text;
}

} // namespace csa::cli
