#include "csa/serverapp/history_command.h"

#include "command_settings.h"
#include "csa/methods/csa_history.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "text_table.h"

#include <QCommandLineParser>
#include <functional>

namespace csa::serverapp {

namespace {

constexpr int kHistoryVersion = 6;

const QStringList kHeadings{QStringLiteral("Momento"), QStringLiteral("Operador"), QStringLiteral("Endereço"),
                            QStringLiteral("CSA"),     QStringLiteral("Evento"),   QStringLiteral("Anterior"),
                            QStringLiteral("Novo")};

QString eventName(const QString& event) {
    switch (event.isEmpty() ? '\0' : event.at(0).toLatin1()) {
    case 'I':
        return QStringLiteral("Inclusão");
    case 'V':
        return QStringLiteral("Auditoria");
    case 'O':
        return QStringLiteral("Observação");
    case 'C':
        return QStringLiteral("Confirmação");
    case 'E':
        return QStringLiteral("Exclusão");
    default:
        return event;
    }
}

QString csaText(const methods::HistoryEntry& entry) {
    return QStringList{entry.company, entry.employee, entry.client,
                       entry.date.toString(QStringLiteral("dd/MM/yyyy")), entry.number}
        .join(QLatin1Char(' '));
}

QString momentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A value on one line of the table, without control characters that a terminal would act on.
QString oneLine(QString text) {
    for (QChar& character : text)
        if (character.category() == QChar::Other_Control)
            character = QLatin1Char(' ');
    return text.simplified();
}

QDate dayOption(const QCommandLineParser& parser, const QString& name, bool& ok) {
    if (!parser.isSet(name))
        return {};
    const QDate day = QDate::fromString(parser.value(name), Qt::ISODate);
    ok = ok && day.isValid();
    return day;
}

int verify(const QSqlDatabase& db, QTextStream& out) {
    const methods::ChainCheck check = methods::verifyHistory(db);
    if (!check.broken) {
        out << QStringLiteral("Histórico íntegro: %1 registros de %2 CSAs.").arg(check.rows).arg(check.csas)
            << Qt::endl;
        return 0;
    }
    const methods::HistoryEntry& entry = check.broken->entry;
    out << QStringLiteral("Elo quebrado no histórico da CSA %1, registro %2 (%3, %4, %5): %6")
               .arg(csaText(entry))
               .arg(entry.sequence)
               .arg(eventName(entry.event), momentText(entry.moment), entry.operatorCode,
                    check.broken->reason)
        << Qt::endl;
    return 1;
}

void list(const QSqlDatabase& db, const QCommandLineParser& parser, QDate from, QDate to, QTextStream& out) {
    QList<QStringList> rows;
    methods::readHistory(
        db, from, to, parser.value(QStringLiteral("operator")), [&rows](const methods::HistoryEntry& entry) {
            rows << QStringList{momentText(entry.moment), entry.operatorCode,     entry.address,
                                csaText(entry),           eventName(entry.event), oneLine(entry.before),
                                oneLine(entry.after)};
        });
    writeTextTable(out, kHeadings, rows);
    out << QStringLiteral("%1 registros.").arg(rows.size()) << Qt::endl;
}

} // namespace

int runHistoryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    addDatabaseOptions(parser);
    parser.addOptions({{QStringLiteral("operator"), QStringLiteral("Só os registros do operador."),
                        QStringLiteral("codigo")},
                       {QStringLiteral("from"), QStringLiteral("Desde o dia."), QStringLiteral("aaaa-mm-dd")},
                       {QStringLiteral("to"), QStringLiteral("Até o dia."), QStringLiteral("aaaa-mm-dd")}});
    if (!parser.parse(QStringList{QStringLiteral("csa-server")} + arguments.mid(1))) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    const bool verifying = positional == QStringList{QStringLiteral("verify")};
    if (!positional.isEmpty() && !verifying) {
        err << QStringLiteral("Argumento inesperado: %1 (use history verify ou history --from --to).")
                   .arg(positional.join(QLatin1Char(' ')))
            << Qt::endl;
        return 2;
    }
    bool ok = true;
    const QDate from = dayOption(parser, QStringLiteral("from"), ok);
    const QDate to = dayOption(parser, QStringLiteral("to"), ok);
    if (!ok) {
        err << QStringLiteral("Data inválida em --from ou --to (use aaaa-mm-dd).") << Qt::endl;
        return 2;
    }
    const QString name = QStringLiteral("csa-server-history");
    int code = 0;
    try {
        const QSqlDatabase db = serverdb::openDatabase(databaseSettingsFor(parser), name);
        if (serverdb::schemaVersion(db) < kHistoryVersion)
            throw serverdb::DatabaseError(QStringLiteral(
                "O esquema do banco de dados não tem o histórico das CSAs; execute csa-server migrate."));
        if (verifying)
            code = verify(db, out);
        else
            list(db, parser, from, to, out);
    } catch (const serverdb::DatabaseError& error) {
        err << error.message() << Qt::endl;
        code = 1;
    }
    if (QSqlDatabase::contains(name))
        serverdb::closeDatabase(name);
    return code;
}

} // namespace csa::serverapp
