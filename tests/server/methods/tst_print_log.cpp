/*
 * Checks the record of prints and exports in IMPRESSAOREL: what SetImpressaoRel stores, what it
 * turns away and how the report-log command lists it. The tests of recording call the server as a
 * client and then read the table with SQL. The listing test works the other way round: it writes
 * rows straight into the table, so that their moments are known, and reads them through logTable,
 * which runs the command inside the test process.
 */
#include "csa/serverapp/server_commands.h"
#include "method_fixture.h"

#include <QSqlQuery>

using namespace methodstest;

namespace {

// SetImpressaoRel's arguments: code, output, the filter (lists, flags, dates), the audit period, count.
QCborArray printArgs(const QString& code, const QString& output, const QCborValue& auditFrom, qint64 count) {
    // Eleven values, the count at index 10. A null auditFrom makes the end of the audit period
    // null too; otherwise the end is 10 December 2026. For no period pass QCborValue(nullptr): a
    // default-made QCborValue is undefined, and isNull() is false for it.
    return {code,
            output,
            QStringLiteral("_00000001_"),
            QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral("T"),
            dateArg(2026, 12, 1),
            dateArg(2026, 12, 31),
            auditFrom,
            auditFrom.isNull() ? QCborValue(nullptr) : dateArg(2026, 12, 10),
            count};
}

// Runs report-log on the database's file and returns what it printed. The command opens the file
// by name, so this works for SQLite only. The input is empty, and options go after the database's
// name.
QString logTable(const QSqlDatabase& db, const QStringList& options) {
    QString out;
    QString err;
    QString none;
    QTextStream inStream(&none);
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = csa::serverapp::runServerCommand(
        QStringList{QStringLiteral("report-log"), QStringLiteral("--sqlite"), db.databaseName()} + options,
        inStream, outStream, errStream);
    outStream.flush();
    errStream.flush();
    // A failure comes back as text starting with "exit" and the code, so a caller can check for it
    // as it checks a table.
    if (code != 0)
        return QStringLiteral("exit %1: %2").arg(code).arg(err);
    return out;
}

} // namespace

class TestPrintLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every print is stored with the signed-on operator and the server's moment, whatever the client says.
    void printIsRecorded_data() { addBackendRows(); }
    void printIsRecorded() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        QVERIFY_OK(server.client(kAuditor)->call(
            QStringLiteral("SetImpressaoRel"),
            printArgs(QStringLiteral("KOV01506"), QStringLiteral("P"), dateArg(2026, 12, 1), 12)));
        // Read with plain SQL, so the check does not depend on the server's own way of reading the
        // table.
        QSqlQuery query(server.db());
        QVERIFY(query.exec(
            QStringLiteral("SELECT CDOPERADOR, DTHRIMPRESSAO, CDRELATORIO, IDSAIDAIMPR, DSLISTACLIE,"
                           " IDTODOSCLIE, DSLISTAFUNC, IDTODOSFUNC, DTINIAUDIT, QTCSAIMPRESSAO"
                           " FROM IMPRESSAOREL")));
        QVERIFY(query.next());
        // Neither the operator nor the moment is among the arguments sent; both come from the
        // server.
        QCOMPARE(query.value(0).toString(), kAuditor);
        QCOMPARE(query.value(1).toDateTime().date(), now().date());
        QCOMPARE(query.value(2).toString(), QStringLiteral("KOV01506"));
        QCOMPARE(query.value(3).toString(), QStringLiteral("P"));
        QCOMPARE(query.value(4).toString(), QStringLiteral("_00000001_"));
        // The single blanks sent at index 3 and 4 are stored as NULL, while the "T" after them is
        // kept.
        QVERIFY(query.value(5).isNull());
        QVERIFY(query.value(6).isNull());
        QCOMPARE(query.value(7).toString(), QStringLiteral("T"));
        QVERIFY(!query.value(8).isNull());
        QCOMPARE(query.value(9).toInt(), 12);
        // One call leaves exactly one row.
        QVERIFY(!query.next());
    }

    // The screen's list exported to a spreadsheet is recorded with its format, on both backends.
    void listExportsAreRecorded_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("output");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "csv") << QStringLiteral("C");
            backendRow(backend, "xlsx") << QStringLiteral("X");
        }
    }
    void listExportsAreRecorded() {
        FETCH_BACKEND(backend);
        QFETCH(QString, output);
        ServerFixture server(backend);
        // No audit period is sent here, so this also covers a record with both audit dates null.
        QVERIFY_OK(server.client(kPlain)->call(
            QStringLiteral("SetImpressaoRel"),
            printArgs(QStringLiteral("KOV01500"), output, QCborValue(nullptr), 3)));
        QCOMPARE(
            stored(server.db(), QStringLiteral("SELECT IDSAIDAIMPR FROM IMPRESSAOREL WHERE CDRELATORIO = "
                                               "'KOV01500' AND QTCSAIMPRESSAO = 3"))
                .toString(),
            output);
    }

    // Each row breaks one rule and keeps the other values acceptable, so the refusal can only come
    // from that one. The counts are written as qint64 because a value's type must match its
    // column's exactly.
    void badRecordsAreRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("output");
        QTest::addColumn<qint64>("csas");
        QTest::newRow("no code") << " "
                                 << "P" << qint64(1);
        QTest::newRow("long code") << QString(21, QLatin1Char('K')) << "P" << qint64(1);
        QTest::newRow("unknown output") << "KOV01501"
                                        << "Z" << qint64(1);
        QTest::newRow("negative count") << "KOV01501"
                                        << "I" << qint64(-1);
    }
    void badRecordsAreRefused() {
        QFETCH(QString, code);
        QFETCH(QString, output);
        QFETCH(qint64, csas);
        ServerFixture server(csa::serverdb::Backend::Sqlite);
        QVERIFY_REFUSED(server.client(kAuditor)->call(QStringLiteral("SetImpressaoRel"),
                                                      printArgs(code, output, QCborValue(nullptr), csas)),
                        "refused");
        // A refused record must leave nothing in the table.
        QCOMPARE(count(server.db(), QStringLiteral("IMPRESSAOREL")), 0);
    }

    void countMustBeANumber() {
        ServerFixture server(csa::serverdb::Backend::Sqlite);
        QCborArray args = printArgs(QStringLiteral("KOV01501"), QStringLiteral("I"), QCborValue(nullptr), 1);
        // The text "1" in place of the number 1 is an error of type and gives bad_argument, unlike
        // the values of the right type but out of range in badRecordsAreRefused, which give
        // "refused".
        args[10] = QStringLiteral("1");
        QVERIFY_REFUSED(server.client(kAuditor)->call(QStringLiteral("SetImpressaoRel"), args),
                        "bad_argument");
        // This connection has not signed on, so there is no operator to record the print under.
        QVERIFY_REFUSED(
            server.connect()->call(QStringLiteral("SetImpressaoRel"),
                                   printArgs(QStringLiteral("KOV01501"), QStringLiteral("I"), {}, 1)),
            "not_signed_on");
    }

    // The administrator's table: newest first, by operator and by days.
    void logIsListedNewestFirst() {
        ServerFixture server(csa::serverdb::Backend::Sqlite);
        // Inserts directly, since through the server the moment could not be chosen. The key joins
        // moment and operator, so two records need to differ in one of them.
        const auto record = [&server](const QString& op, const QString& moment, const QString& code) {
            insert(server.db(), QStringLiteral("IMPRESSAOREL"),
                   QVariantMap{{"CDIMPRESSAO", QString(moment + op)},
                               {"CDOPERADOR", op},
                               {"DTHRIMPRESSAO", moment},
                               {"CDRELATORIO", code},
                               {"IDSAIDAIMPR", "I"},
                               {"IDTODOSCLIE", "T"},
                               {"DSLISTAFUNC", "_0000000001_"},
                               {"DTINIFILTRO", "2026-12-01T00:00:00.000"},
                               {"DTFINFILTRO", "2026-12-31T00:00:00.000"},
                               {"QTCSAIMPRESSAO", 7}});
        };
        // Inserted oldest first, the reverse of the order expected from the command.
        record(kAuditor, QStringLiteral("2026-12-08T09:00:00.000"), QStringLiteral("KOV01501"));
        record(kManager, QStringLiteral("2026-12-09T23:59:00.000"), QStringLiteral("KOV01502"));
        record(kAuditor, QStringLiteral("2026-12-10T08:00:00.000"), QStringLiteral("KOV01506"));

        const QStringList all = logTable(server.db(), {}).split(QLatin1Char('\n'));
        QVERIFY2(all.size() >= 6, qPrintable(all.join('\n')));
        QVERIFY(all.at(0).startsWith(QStringLiteral("Momento")));
        QVERIFY(all.at(2).startsWith(QStringLiteral("10/12/2026 08:00:00  AUDITOR")));
        QVERIFY(all.at(3).contains(QStringLiteral("GESTOR")));
        QVERIFY(all.at(4).contains(QStringLiteral("KOV01501")));
        QVERIFY(all.at(2).contains(QStringLiteral("impressora")));
        QVERIFY(all.at(2).contains(QStringLiteral("todos")));
        QVERIFY(all.at(2).contains(QStringLiteral("_0000000001_")));
        QVERIFY(all.at(2).contains(QStringLiteral("01/12/2026 a 31/12/2026")));
        QCOMPARE(all.at(5), QStringLiteral("3 impressões."));

        const QString auditor = logTable(server.db(), {QStringLiteral("--operator"), kAuditor});
        QVERIFY(!auditor.contains(QStringLiteral("GESTOR")));
        QVERIFY(auditor.contains(QStringLiteral("2 impressões.")));
        // Both days are included in full: the record of 23:59 on 9 December is found with that day
        // as --from and --to.
        const QString days = logTable(server.db(), {QStringLiteral("--from"), QStringLiteral("2026-12-09"),
                                                    QStringLiteral("--to"), QStringLiteral("2026-12-09")});
        QVERIFY(days.contains(QStringLiteral("GESTOR")));
        QVERIFY(days.contains(QStringLiteral("1 impressões.")));
        // The table shows days as 09/12/2026, but the options take them as 2026-12-09. The other
        // form ends the command with code 2 rather than an unfiltered list.
        QVERIFY(logTable(server.db(), {QStringLiteral("--from"), QStringLiteral("09/12/2026")})
                    .startsWith("exit 2"));
    }
};

QTEST_MAIN(TestPrintLog)
#include "tst_print_log.moc"
