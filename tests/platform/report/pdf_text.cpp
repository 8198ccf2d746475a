/*
 * Runs poppler's command-line tools on a PDF and takes the text and the page count from their
 * standard output.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace csa::test {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Also false when the tool is not installed. qFail() marks the test as failed but does not
    // leave the function, so callers go on with an empty string.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 failed: %2")
                                    .arg(program, QString::fromUtf8(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& path) {
    // The final "-" sends the text to standard output instead of a file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

int pdfPages(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {path}));
    // Without a "Pages:" line, as after a failed run, the result is -1, which matches no real
    // count.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace csa::test
