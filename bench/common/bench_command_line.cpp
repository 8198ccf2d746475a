#include "bench_command_line.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace csa::bench {

namespace {

const QString kPort = QStringLiteral("port");
const QString kDataDir = QStringLiteral("data-dir");

} // namespace

bool parseCommandLine(QCommandLineParser& parser, const QStringList& arguments, int& exitCode) {
    parser.addHelpOption();
    if (!parser.parse(arguments)) {
        exitCode = wrongCommandLine(parser, parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText() << Qt::flush;
        exitCode = 0;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        exitCode = wrongCommandLine(
            parser, QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().first()));
        return false;
    }
    return true;
}

int wrongCommandLine(const QCommandLineParser& parser, const QString& reason) {
    QTextStream(stderr) << reason << "\n\n" << parser.helpText() << Qt::flush;
    return 2;
}

void addServerPortOption(QCommandLineParser& parser) {
    parser.addOption({kPort, QStringLiteral("Loopback port of the child csa-server (default: a free one)."),
                      QStringLiteral("port")});
}

quint16 serverPortOption(const QCommandLineParser& parser) {
    if (!parser.isSet(kPort))
        return 0;
    bool ok = false;
    const uint port = parser.value(kPort).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw UsageError(QStringLiteral("Invalid port \"%1\".").arg(parser.value(kPort)));
    return quint16(port);
}

void addDataDirOption(QCommandLineParser& parser, const QString& defaultFolder) {
    parser.addOption({kDataDir, QStringLiteral("Folder of the seeded databases, reused when present."),
                      QStringLiteral("folder"), defaultFolder});
}

QString dataDirOption(const QCommandLineParser& parser) {
    const QString folder = parser.value(kDataDir);
    if (folder.isEmpty())
        throw UsageError(QStringLiteral("The data folder is empty."));
    return folder;
}

} // namespace csa::bench
