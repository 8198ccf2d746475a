#include "csa/host/host_options.h"

#include "csa/data/errors.h"
#include "operator_code.h"

#include <QCommandLineParser>

namespace csa::host {
namespace {

quint16 portFrom(const QString& text) {
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw Error(QStringLiteral("Porta do servidor inválida: \"%1\".").arg(text));
    return quint16(port);
}

} // namespace

HostOptions parseHostOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CSA: Controle de Serviços Associados"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Endereço do servidor."),
                                    QStringLiteral("HOST"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Porta do servidor."),
                                  QStringLiteral("N"));
    const QCommandLineOption operatorCode(QStringLiteral("operator"), QStringLiteral("Código do operador."),
                                          QStringLiteral("CODE"));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("Entrada sem diálogo: arquivo com a senha, legível somente pelo seu dono."),
        QStringLiteral("FILE"));
    const QCommandLineOption generalDatabase(QStringLiteral("general-db"),
                                             QStringLiteral("Arquivo SQLite do banco de dados geral."),
                                             QStringLiteral("FILE"));
    const QCommandLineOption moduleFolder(QStringLiteral("module-dir"), QStringLiteral("Pasta dos módulos."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption openScreen(QStringLiteral("open-screen"),
                                        QStringLiteral("Abre a tela logo após a entrada."));
    const QCommandLineOption tls(QStringLiteral("tls"),
                                 QStringLiteral("Conexão segura (TLS) com o servidor."));
    const QCommandLineOption tlsCaFile(
        QStringLiteral("tls-ca"), QStringLiteral("Arquivo PEM das autoridades confiáveis (implica --tls)."),
        QStringLiteral("FILE"));
    parser.addOptions({server, port, operatorCode, passwordFile, generalDatabase, moduleFolder, openScreen,
                       tls, tlsCaFile});

    if (!parser.parse(arguments))
        throw Error(parser.errorText());
    if (parser.isSet(help))
        parser.showHelp();
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        throw Error(
            QStringLiteral("Argumento inesperado: \"%1\".").arg(parser.positionalArguments().constFirst()));

    HostOptions options;
    options.server = parser.value(server).trimmed();
    if (parser.isSet(port))
        options.port = portFrom(parser.value(port));
    options.operatorCode = checkedOperatorCode(parser.value(operatorCode));
    options.passwordFile = parser.value(passwordFile);
    options.generalDatabase = parser.value(generalDatabase);
    options.moduleFolder = parser.value(moduleFolder);
    options.openScreen = parser.isSet(openScreen);
    options.tlsCaFile = parser.value(tlsCaFile);
    options.tls = parser.isSet(tls) || !options.tlsCaFile.isEmpty();
    return options;
}

} // namespace csa::host
