/*
 * Lists the recorded history of the CSAs as a text table, or checks that the chain of that history
 * is unbroken. runHistory tells the two apart by the optional word verify, refuses a schema that
 * is too old, and calls verify or list on the open database. Both get their data from functions in
 * csa::methods and write to the command's output stream. The result of a check becomes the exit
 * code, while a listing leaves it at kDone.
 */
#include "history_command.h"

#include "command_run.h"
#include "command_settings.h"
#include "csa/methods/csa_history.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "log_filter.h"
#include "text_table.h"

namespace csa::serverapp {

namespace {

// The lowest schema version accepted: 5 is refused, 6 and later pass, so the database need not be
// at the latest version.
constexpr int kHistoryVersion = 6;

// In the same order as the cells that list puts into a row; a new column has to be added in both
// places.
const QStringList kHeadings{QStringLiteral("Momento"), QStringLiteral("Operador"), QStringLiteral("Endereço"),
                            QStringLiteral("CSA"),     QStringLiteral("Evento"),   QStringLiteral("Anterior"),
                            QStringLiteral("Novo")};

QString eventName(const QString& event) {
    // Only the first character decides. The test for empty keeps at(0) within range, and its '\0'
    // ends in the default branch, where an unknown event is shown just as it was stored.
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

// Five parts together name one CSA. Company 1, employee 20, client 300, 5 March 2024 and number 4
// give "1 20 300 05/03/2024 4".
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
    // Control characters became spaces instead of being removed, so words on separate lines stay
    // apart; simplified then shrinks the gaps and trims the ends. "a\r\n b " comes out as "a b".
    return text.simplified();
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

// All rows are gathered before anything is written, as writeTextTable takes the complete list, so
// memory use grows with the period asked for. The old and new values pass through oneLine, which
// keeps their line breaks from splitting a table row.
void list(const QSqlDatabase& db, const LogFilter& filter, QTextStream& out) {
    QList<QStringList> rows;
    methods::readHistory(
        db, filter.from, filter.to, filter.operatorCode, [&rows](const methods::HistoryEntry& entry) {
            rows << QStringList{momentText(entry.moment), entry.operatorCode,     entry.address,
                                csaText(entry),           eventName(entry.event), oneLine(entry.before),
                                oneLine(entry.after)};
        });
    writeTextTable(out, kHeadings, rows);
    out << QStringLiteral("%1 registros.").arg(rows.size()) << Qt::endl;
}

int runHistory(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("history"),
        {QStringLiteral("[--from aaaa-mm-dd] [--to aaaa-mm-dd] [--operator CÓDIGO] [opções]"),
         QStringLiteral("verify [opções]")},
        QStringLiteral("O histórico das CSAs (inclusões, auditorias, observações, confirmações e exclusões, "
                       "com operador, momento e endereço) como tabela de texto, na ordem em que foi gravado. "
                       "Com verify, confere o encadeamento do histórico de cada CSA e mostra o primeiro elo "
                       "quebrado (código de saída 1)."));
    line.addOptions(logFilterOptions(QStringLiteral("os registros")));
    line.setArgumentCount(0, 1);
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const QStringList positional = parser.positionalArguments();
        // Compares the whole list, so verify has to be the one argument and spelled exactly so.
        const bool verifying = positional == QStringList{QStringLiteral("verify")};
        if (!positional.isEmpty() && !verifying)
            throw UsageError{
                QStringLiteral("Argumento inesperado: %1 (use history verify ou history --from --to).")
                    .arg(positional.constFirst())};
        // Parsed ahead of the database work, so a malformed day is refused early, with verify as
        // well.
        const LogFilter filter = logFilter(parser);
        // Set from inside the nested lambda, which returns nothing itself; it is how the result of
        // verify gets out to runParsed.
        int code = kDone;
        withDatabase(parser, [&](const QSqlDatabase& db) {
            if (serverdb::schemaVersion(db) < kHistoryVersion)
                throw serverdb::DatabaseError(QStringLiteral(
                    "O esquema do banco de dados não tem o histórico das CSAs; execute csa-server migrate."));
            if (verifying)
                code = verify(db, io.out);
            else
                list(db, filter, io.out);
        });
        return code;
    });
}

} // namespace

ServerCommand historyCommand() {
    return {QStringLiteral("history"),
            QStringLiteral("Lista o histórico das CSAs ou confere seu encadeamento."), &runHistory};
}

} // namespace csa::serverapp
