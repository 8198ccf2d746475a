/*
 * Turns the codes of a history row into a sentence for the user. The event letter picks the
 * caption and decides how both values are worded: as verdicts, quoted text or situations. Unknown
 * codes pass through unchanged, so a new code stays visible instead of vanishing.
 */
#include "history_texts.h"

namespace csa {

namespace {

QString verdictName(const QString& code, const std::function<QString(const QString&)>& verdictText) {
    if (code == QLatin1String("CO") || code == QLatin1String("NC"))
        return verdictText(code);
    if (code == QLatin1String("NR"))
        return QStringLiteral("Não realizada");
    // An empty code means no verdict: event V from "" to "NR" reads "Auditoria: Sem auditoria →
    // Não realizada".
    return code.isEmpty() ? QStringLiteral("Sem auditoria") : code;
}

QString situationName(const QString& code) {
    if (code == QLatin1String("P"))
        return QStringLiteral("Pendente");
    if (code == QLatin1String("C"))
        return QStringLiteral("Confirmada");
    return code;
}

QString quoted(const QString& text) {
    // simplified() folds line breaks and runs of spaces into single spaces, so a memo of several
    // lines fits on one.
    return text.isEmpty() ? QStringLiteral("(vazia)") : QStringLiteral("“%1”").arg(text.simplified());
}

QString change(const QString& what, const QString& before, const QString& after) {
    return QStringLiteral("%1: %2 → %3").arg(what, before, after);
}

} // namespace

QString historyChangeText(const QString& event, const QString& before, const QString& after,
                          const std::function<QString(const QString& code)>& verdictText) {
    // Only the first letter counts. An empty event becomes '\0' and falls to the default, since
    // at(0) must not be called on an empty string.
    switch (event.isEmpty() ? '\0' : event.at(0).toLatin1()) {
    case 'I':
        return QStringLiteral("Inclusão da CSA");
    case 'V':
        return change(QStringLiteral("Auditoria"), verdictName(before, verdictText),
                      verdictName(after, verdictText));
    case 'O':
        return change(QStringLiteral("Observação"), quoted(before), quoted(after));
    case 'C':
        return change(QStringLiteral("Situação"), situationName(before), situationName(after));
    case 'E':
        return QStringLiteral("Exclusão da CSA");
    default:
        return change(event, before, after);
    }
}

} // namespace csa
