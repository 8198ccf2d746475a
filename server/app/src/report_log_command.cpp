#include "csa/serverapp/report_log_command.h"

#include "command_settings.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_values.h"
#include "text_table.h"

#include <QCommandLineParser>
#include <QSqlError>
#include <QSqlQuery>

namespace csa::serverapp {

namespace {

constexpr int kPrintLogVersion = 5;

const QStringList kHeadings{
    QStringLiteral("Momento"),      QStringLiteral("Operador"), QStringLiteral("Relatório"),
    QStringLiteral("Saída"),        QStringLiteral("CSAs"),     QStringLiteral("Clientes"),
    QStringLiteral("Funcionários"), QStringLiteral("Período"),  QStringLiteral("Auditoria")};

struct Filter {
    QString operatorCode;
    QDate from;
    QDate to;
};

QDate dayOption(const QCommandLineParser& parser, const QString& name, bool& ok) {
    if (!parser.isSet(name))
        return {};
    const QDate day = QDate::fromString(parser.value(name), Qt::ISODate);
    ok = ok && day.isValid();
    return day;
}

QString dayText(const QVariant& value) {
    const QDateTime moment = serverdb::timestampFromValue(value);
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString periodText(const QVariant& from, const QVariant& to) {
    if (from.isNull() && to.isNull())
        return QStringLiteral("-");
    return QStringLiteral("%1 a %2").arg(dayText(from), dayText(to));
}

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
    if (flag.toString() == QLatin1String("T"))
        return QStringLiteral("todos");
    return list.isNull() ? QStringLiteral("-") : list.toString();
}

QList<QStringList> readLog(const QSqlDatabase& db, const Filter& filter) {
    QString sql =
        QStringLiteral("SELECT DTHRIMPRESSAO, CDOPERADOR, CDRELATORIO, IDSAIDAIMPR, QTCSAIMPRESSAO,"
                       " DSLISTACLIE, IDTODOSCLIE, DSLISTAFUNC, IDTODOSFUNC, DTINIFILTRO, DTFINFILTRO,"
                       " DTINIAUDIT, DTFINAUDIT FROM IMPRESSAOREL WHERE 1 = 1");
    QVariantList values;
    if (!filter.operatorCode.isEmpty()) {
        sql += QStringLiteral(" AND CDOPERADOR = ?");
        values << filter.operatorCode;
    }
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND DTHRIMPRESSAO >= ?");
        values << serverdb::dateValue(filter.from);
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND DTHRIMPRESSAO < ?");
        values << serverdb::dateValue(filter.to.addDays(1));
    }
    sql += QStringLiteral(" ORDER BY DTHRIMPRESSAO DESC, CDIMPRESSAO");
    QSqlQuery query(db);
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

} // namespace

int runReportLogCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    addDatabaseOptions(parser);
    parser.addOptions({{QStringLiteral("operator"), QStringLiteral("Só as impressões do operador."),
                        QStringLiteral("codigo")},
                       {QStringLiteral("from"), QStringLiteral("Desde o dia."), QStringLiteral("aaaa-mm-dd")},
                       {QStringLiteral("to"), QStringLiteral("Até o dia."), QStringLiteral("aaaa-mm-dd")}});
    if (!parser.parse(QStringList{QStringLiteral("csa-server")} + arguments.mid(1)) ||
        !parser.positionalArguments().isEmpty()) {
        err << (parser.errorText().isEmpty()
                    ? QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().value(0))
                    : parser.errorText())
            << Qt::endl;
        return 2;
    }
    bool ok = true;
    const Filter filter{parser.value(QStringLiteral("operator")),
                        dayOption(parser, QStringLiteral("from"), ok),
                        dayOption(parser, QStringLiteral("to"), ok)};
    if (!ok) {
        err << QStringLiteral("Data inválida em --from ou --to (use aaaa-mm-dd).") << Qt::endl;
        return 2;
    }
    const QString name = QStringLiteral("csa-server-report-log");
    int code = 0;
    try {
        const QSqlDatabase db = serverdb::openDatabase(databaseSettingsFor(parser), name);
        if (serverdb::schemaVersion(db) < kPrintLogVersion)
            throw serverdb::DatabaseError(QStringLiteral(
                "O esquema do banco de dados não tem o registro de impressões; execute csa-server migrate."));
        const QList<QStringList> rows = readLog(db, filter);
        writeTextTable(out, kHeadings, rows);
        out << QStringLiteral("%1 impressões.").arg(rows.size()) << Qt::endl;
    } catch (const serverdb::DatabaseError& error) {
        err << error.message() << Qt::endl;
        code = 1;
    }
    if (QSqlDatabase::contains(name))
        serverdb::closeDatabase(name);
    return code;
}

} // namespace csa::serverapp
