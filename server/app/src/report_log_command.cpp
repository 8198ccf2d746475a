/*
 * Lists the log of printed and exported reports from the table IMPRESSAOREL. runReportLog parses
 * the shared filter options, checks the schema version and has readLog fetch the rows, which are
 * then written as a table followed by their number. readLog adds a condition for each filter in
 * use and turns every record into display text through the small helpers above it. The columns of
 * the SELECT, the positions read from the query and kHeadings have to agree.
 */
#include "report_log_command.h"

#include "command_run.h"
#include "command_settings.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_values.h"
#include "log_filter.h"
#include "text_table.h"

#include <QSqlError>
#include <QSqlQuery>

namespace csa::serverapp {

namespace {

// The lowest schema version accepted: a database at 4 is refused, one at 5 or later is read.
constexpr int kPrintLogVersion = 5;

// Nine headings stand for thirteen selected columns, because each list shares a cell with its flag
// and each period puts its two ends into one.
const QStringList kHeadings{
    QStringLiteral("Momento"),      QStringLiteral("Operador"), QStringLiteral("Relatório"),
    QStringLiteral("Saída"),        QStringLiteral("CSAs"),     QStringLiteral("Clientes"),
    QStringLiteral("Funcionários"), QStringLiteral("Período"),  QStringLiteral("Auditoria")};

// A value that does not give a valid timestamp becomes empty text, so a period with one open end
// shows nothing on that side.
QString dayText(const QVariant& value) {
    const QDateTime moment = serverdb::timestampFromValue(value);
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString periodText(const QVariant& from, const QVariant& to) {
    // The dash needs both ends to be null. With only an end of 31 January 2024, the text is " a
    // 31/01/2024".
    if (from.isNull() && to.isNull())
        return QStringLiteral("-");
    return QStringLiteral("%1 a %2").arg(dayText(from), dayText(to));
}

// Any value other than I, C and X, an empty one included, is shown as PDF, so a further kind of
// output needs its own branch here.
QString outputText(const QString& output) {
    if (output == QLatin1String("I"))
        return QStringLiteral("impressora");
    if (output == QLatin1String("C"))
        return QStringLiteral("lista CSV");
    if (output == QLatin1String("X"))
        return QStringLiteral("lista XLSX");
    return QStringLiteral("PDF");
}

// A filter pair: "todos" for the all flag, else the list.
QString choiceText(const QVariant& list, const QVariant& flag) {
    // The flag wins over the list: with "T", whatever the list holds is not shown.
    if (flag.toString() == QLatin1String("T"))
        return QStringLiteral("todos");
    return list.isNull() ? QStringLiteral("-") : list.toString();
}

QList<QStringList> readLog(const QSqlDatabase& db, const LogFilter& filter) {
    // The condition 1 = 1 is true for each row and lets every filter be added with AND, whichever
    // of them comes first.
    QString sql =
        QStringLiteral("SELECT DTHRIMPRESSAO, CDOPERADOR, CDRELATORIO, IDSAIDAIMPR, QTCSAIMPRESSAO,"
                       " DSLISTACLIE, IDTODOSCLIE, DSLISTAFUNC, IDTODOSFUNC, DTINIFILTRO, DTFINFILTRO,"
                       " DTINIAUDIT, DTFINAUDIT FROM IMPRESSAOREL WHERE 1 = 1");
    // Filled in the same order as the question marks are added, because the values are bound by
    // position.
    QVariantList values;
    if (!filter.operatorCode.isEmpty()) {
        sql += QStringLiteral(" AND CDOPERADOR = ?");
        values << filter.operatorCode;
    }
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND DTHRIMPRESSAO >= ?");
        values << serverdb::dateValue(filter.from);
    }
    // The limit is the start of the following day, itself left out, so the last day counts in
    // full: --to 2024-01-31 asks for moments before 2024-02-01 and still finds one at 23:59:59 on
    // the 31st.
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND DTHRIMPRESSAO < ?");
        values << serverdb::dateValue(filter.to.addDays(1));
    }
    // CDIMPRESSAO orders the entries that share the same moment.
    sql += QStringLiteral(" ORDER BY DTHRIMPRESSAO DESC, CDIMPRESSAO");
    QSqlQuery query(db);
    // Has to be set before the query runs. The rows are read once from first to last, so the
    // driver need not keep them for moving back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw serverdb::DatabaseError(query.lastError().text());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw serverdb::DatabaseError(query.lastError().text());
    QList<QStringList> rows;
    while (query.next()) {
        const QDateTime moment = serverdb::timestampFromValue(query.value(0));
        rows << QStringList{moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                            query.value(1).toString(),
                            query.value(2).toString(),
                            outputText(query.value(3).toString()),
                            query.value(4).toString(),
                            choiceText(query.value(5), query.value(6)),
                            choiceText(query.value(7), query.value(8)),
                            periodText(query.value(9), query.value(10)),
                            periodText(query.value(11), query.value(12))};
    }
    return rows;
}

int runReportLog(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("report-log"),
        {QStringLiteral("[--operator CÓDIGO] [--from aaaa-mm-dd] [--to aaaa-mm-dd] [opções]")},
        QStringLiteral(
            "O registro de impressões e exportações de relatórios como tabela de texto, das mais "
            "novas para as mais antigas, de um operador e dos dias de --from a --to (inclusive)."));
    line.addOptions(logFilterOptions(QStringLiteral("as impressões")));
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        // A malformed day is refused here, before the database is used.
        const LogFilter filter = logFilter(parser);
        withDatabase(parser, [&](const QSqlDatabase& db) {
            if (serverdb::schemaVersion(db) < kPrintLogVersion)
                throw serverdb::DatabaseError(QStringLiteral("O esquema do banco de dados não tem o registro "
                                                             "de impressões; execute csa-server migrate."));
            const QList<QStringList> rows = readLog(db, filter);
            writeTextTable(io.out, kHeadings, rows);
            // Counts the rows left after filtering, so a search without a match still reports 0.
            io.out << QStringLiteral("%1 impressões.").arg(rows.size()) << Qt::endl;
        });
        return kDone;
    });
}

} // namespace

ServerCommand reportLogCommand() {
    return {QStringLiteral("report-log"), QStringLiteral("Lista o registro de impressões e exportações."),
            &runReportLog};
}

} // namespace csa::serverapp
