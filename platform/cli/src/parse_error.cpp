/*
 * Turns the state of a parser that has refused a line into a Portuguese sentence. Unknown options
 * come from the parser's own list; the other refusals are recognised by the start of its English
 * message, and the option's name is cut out of the quotes.
 */
#include "parse_error.h"

#include <QStringList>

namespace csa::cli {

namespace {

// The option that the parser's message quotes ("Missing value after '--server'.").
QString quotedOption(const QString& message) {
    const qsizetype first = message.indexOf(QLatin1Char('\''));
    const qsizetype last = message.lastIndexOf(QLatin1Char('\''));
    // Needs two separate quotes; with none or just one the result is empty, which
    // parseErrorReason() takes as a message it can't translate.
    return first >= 0 && last > first ? message.mid(first + 1, last - first - 1) : QString();
}

} // namespace

QString optionSpelling(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString parseErrorReason(const QCommandLineParser& parser) {
    // Checked first because the names are available as a list, without reading the message. They
    // come without dashes, so x and foo are spelled "-x, --foo".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList spelled;
        for (const QString& name : unknown)
            spelled << optionSpelling(name);
        return (unknown.size() == 1 ? QStringLiteral("Opção desconhecida: %1.")
                                    : QStringLiteral("Opções desconhecidas: %1."))
            .arg(spelled.join(QStringLiteral(", ")));
    }
    // The parser has only these two other refusals, and words them in English.
    const QString message = parser.errorText();
    const QString option = quotedOption(message);
    if (option.isEmpty())
        return message;
    if (message.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("Falta o valor de %1.").arg(option);
    if (message.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("A opção %1 não leva valor.").arg(option);
    // Any other wording is passed on as it stands, so the user still sees a reason.
    return message;
}

} // namespace csa::cli
