/*
 * Checks a manual page in two ways: groff and lexgrog must accept its source, and each long option
 * found in a program's help text must appear in it. Both checks take the page's path and give an
 * empty result when nothing is wrong.
 */
#include "csa/testsupport/manual_pages.h"

#include "csa/testsupport/program_run.h"

#include <QFile>
#include <QRegularExpression>

namespace csa::testsupport {

namespace {

// An option counts only at the start of a line after exactly two spaces: `  -h, --help` gives
// help, while a --help inside a description is passed over.
QStringList optionsInHelp(const QString& help) {
    static const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?--([\\w-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : option.globalMatch(help))
        names << match.captured(1);
    return names;
}

// The page source writes each hyphen as `\-`, so dry-run is sought as `\-\-dry\-run`.
bool namesOption(const QString& source, const QString& name) {
    return source.contains(QStringLiteral("\\-\\-") +
                           QString(name).replace(QLatin1Char('-'), QStringLiteral("\\-")));
}

} // namespace

QString manualPage(const QString& name) {
    return qEnvironmentVariable("CSA_SOURCE_DIR") + QStringLiteral("/docs/man/") + name +
           QStringLiteral(".1");
}

QString manualPageWarnings(const QString& path) {
    const ProgramRun groff = runProgram(
        QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), path});
    // With -z groff prints no page, so text on standard error is a warning or an error and fails
    // the check even with exit code 0.
    if (!groff.finished || groff.exitCode != 0 || !groff.err.isEmpty())
        return QStringLiteral("groff: %1").arg(groff.err);
    const ProgramRun lexgrog = runProgram(QStringLiteral("lexgrog"), {path});
    if (!lexgrog.finished || lexgrog.exitCode != 0)
        return QStringLiteral("lexgrog: %1%2").arg(lexgrog.out, lexgrog.err);
    return {};
}

QStringList optionsMissingFromManualPage(const QString& path, const QString& help) {
    QFile page(path);
    const QString source = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    QStringList missing;
    for (const QString& option : optionsInHelp(help))
        if (!namesOption(source, option))
            missing << option;
    return missing;
}

} // namespace csa::testsupport
