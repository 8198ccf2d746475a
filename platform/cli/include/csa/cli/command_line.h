#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QTextStream>
#include <memory>
#include <optional>
#include <utility>

namespace csa::cli {

inline constexpr int kWrongUsage = 2;

// One option as the help lists it: what it does, the setting it stands for (INI key, environment
// variable) and what applies when it is not given.
struct Option {
    QCommandLineOption option;
    QString setting = {};
    QString defaultValue = {};
};

// A line of a list in the help: a name and what it stands for (a program's commands).
struct HelpEntry {
    QString name;
    QString text;
};

// The command line of a program or of one of its commands, in the conventions every program here keeps:
// -h/--help and --version print to standard output and end the program with 0; an unknown option, a
// missing value or a wrong number of arguments prints the reason and the usage to standard error and
// ends it with 2 (kWrongUsage).
class CommandLine {
public:
    // `command` is how the line starts ("csa-server serve"); `synopsis` what may follow it, one usage line
    // each ("[opções]", "add CÓDIGO NOME [opções]"); `description` a paragraph of the help.
    CommandLine(QString command, QStringList synopsis, QString description);

    void addOptions(const QList<Option>& options);
    // Options the line accepts that the help does not list (the toolkit's own, for csa-host).
    void addHiddenOptions(const QList<QCommandLineOption>& options);
    // How many arguments besides the options the line takes; more or fewer are refused. None by default.
    void setArgumentCount(qsizetype minimum, qsizetype maximum);
    // A titled list before the options ("Comandos:").
    void addList(const QString& title, const QList<HelpEntry>& entries);
    // The last paragraph of the help (where to read more).
    void setEpilogue(const QString& text);
    // Single-dash words are long options (-style fusion), as the toolkit writes its own.
    void acceptSingleDashWords();

    // Reads `arguments`, those after `command`. Returns the exit code when the program must end at once:
    // 0 after printing the help or the version to `out`, kWrongUsage after printing a refusal to `err`.
    // Otherwise returns nothing and parser() holds the values.
    std::optional<int> parse(const QStringList& arguments, QTextStream& out, QTextStream& err);

    // Prints `reason`, then the usage, to `err` and returns kWrongUsage: for the command's own checks of
    // the values it was given.
    int refuse(QTextStream& err, const QString& reason) const;

    const QCommandLineParser& parser() const { return *m_parser; }
    QString helpText() const;
    QString usageText() const;

private:
    QString m_command;
    QStringList m_synopsis;
    QString m_description;
    QList<Option> m_options;
    QList<std::pair<QString, QList<HelpEntry>>> m_lists;
    QString m_epilogue;
    qsizetype m_minimumArguments = 0;
    qsizetype m_maximumArguments = 0;
    std::unique_ptr<QCommandLineParser> m_parser; // not movable itself
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};

} // namespace csa::cli
