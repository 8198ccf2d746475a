/*
 * Calls the report methods over a signed-on client and compares the rows, their order and their
 * field layouts with the data in the fixture's database. A slot builds the six filter arguments,
 * starts a ServerFixture on the backend of its data row, makes the call and reads the result
 * through Table. The period test checks how open dates are filled in, and the last test holds the
 * three row reports against GetServPres, so that they apply the filter alike.
 */
#include "csa/contracts/layouts.h"
#include "method_fixture.h"

#include <algorithm>

using namespace methodstest;

namespace {

// A flag of T lifts the restriction of the list before it. With a blank or empty flag the list
// decides, and an empty list restricts nothing: "open both" in period_data leaves the clients so
// and still finds a date.
const QString kAll = QStringLiteral("T");
const QString kBlank = QStringLiteral(" ");

// The report order of the filter: client list, its flag, employee list, its flag, first date, last date.
QCborArray reportArgs(const QString& clients, const QString& allClients, const QString& employees,
                      const QString& allEmployees, const QCborValue& from, const QCborValue& to) {
    // reportsCoverTheList picks these values out by index, so a change of order here has to be
    // made there too.
    return {clients, allClients, employees, allEmployees, from, to};
}

// Covers three rows of the fixture's data, on 8 and 9 December. The service date of 20 November,
// which the open start in period_data finds, stays out.
QCborArray december() {
    return reportArgs(kBlank, kAll, kBlank, kAll, dateArg(2026, 12, 1), dateArg(2026, 12, 31));
}

// "dd/MM employee" of the rows, sorted: what a report covers, whatever its order.
QStringList covered(const Table& table, const QString& employeeField) {
    // Equal entries stay in the list, so two CSAs of one employee on one day give "08/12 Ana Lima"
    // twice, and a report that drops one of them fails the comparison.
    QStringList rows;
    for (qsizetype i = 0; i < table.size(); ++i)
        rows.append(
            table.value(i, QStringLiteral("DTSERVPREST")).toDateTime().toString(QStringLiteral("dd/MM")) +
            QLatin1Char(' ') + table.text(i, employeeField));
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Billing order: by client, date and employee, with the contract code, the description and the day
    // totals computed from the full date-times (a shift past midnight counts whole).
    void billingOrder_data() { addBackendRows(); }
    void billingOrder() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetOrdFatu"), december());
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsOrdFatu());
        // The three rows are of one client. Sorted by date before employee they give Ana on the
        // 8th, Bruno on the 8th and Ana on the 9th; with the employee first, Ana's two rows would
        // stand together, as they do in workedHours.
        QCOMPARE(table.column(QStringLiteral("NMFUNC")),
                 (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Costa"),
                              QStringLiteral("Ana Lima")}));
        QCOMPARE(table.text(0, QStringLiteral("NMINTCLIENTE")), QStringLiteral("Paulo Rocha"));
        QCOMPARE(table.text(0, QStringLiteral("CDSERVCONT")), QStringLiteral("SC001"));
        QCOMPARE(table.text(0, QStringLiteral("NMTIPOSERV")), QStringLiteral("Consultoria"));
        QCOMPARE(table.text(0, QStringLiteral("DSREFERENCIA")), QStringLiteral("Portal do Cliente"));
        QCOMPARE(table.value(0, QStringLiteral("DSSERVPREST")).toByteArray(),
                 QByteArray("{\\rtf1 Levantamento na sede.}"));
        // The two totals of this row differ by 75 minutes, so a swap of the columns shows.
        QCOMPARE(table.text(0, QStringLiteral("TOTDIA")), QStringLiteral("07:15"));
        QCOMPARE(table.text(0, QStringLiteral("TOTDIATUR")), QStringLiteral("08:30"));
        // A total of zero is the text 00:00, while a missing description stays null and is not
        // turned into empty bytes.
        QCOMPARE(table.text(1, QStringLiteral("TOTDIA")), QStringLiteral("00:00"));
        QVERIFY(!table.value(1, QStringLiteral("DSSERVPREST")).isValid());
    }

    // Worked hours: CHAVE is client, employee, date and number, and the rows come in its order.
    void workedHours_data() { addBackendRows(); }
    void workedHours() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetHrTrab"), december());
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsHrTrab());
        // Each part is padded with zeros to a fixed width and the date runs year, month, day, so
        // sorting the key as text sorts by number and date as well. The employee stands before the
        // date: both of Ana's days come ahead of Bruno's 8 December.
        QCOMPARE(table.column(QStringLiteral("CHAVE")),
                 (QStringList{QStringLiteral("00000001/0000000001/20261208/00001"),
                              QStringLiteral("00000001/0000000001/20261209/00001"),
                              QStringLiteral("00000001/0000000002/20261208/00001")}));
        QCOMPARE(table.text(0, QStringLiteral("TOTDIAFAT")), QStringLiteral("07:15"));
        QCOMPARE(table.text(0, QStringLiteral("TOTDIATUR")), QStringLiteral("08:30"));
        QCOMPARE(table.text(0, QStringLiteral("NMFANTLUSO")), QStringLiteral("Matriz"));
        QCOMPARE(table.text(0, QStringLiteral("NMTIPOSERV")), QStringLiteral("Consultoria"));
        QCOMPARE(table.text(1, QStringLiteral("NRPROPOSTA")), QStringLiteral("0000000100 - 02"));
        QCOMPARE(table.text(2, QStringLiteral("NMFUNC")), QStringLiteral("Bruno Costa"));
    }

    // The second use: the worked hours of one CSA, its client and employee as one-code lists with empty
    // flags and its date as both ends; every field of cdsAvaliacao is there by name.
    void workedHoursOfOneCsa_data() { addBackendRows(); }
    void workedHoursOfOneCsa() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        // Each code in a list stands between underscores, and several are joined by commas, as in
        // "two clients" below. The period includes both its ends, so the 8th to the 8th is one
        // whole day and leaves out Ana's row of the 9th.
        const QCborArray args =
            reportArgs(QStringLiteral("_00000001_"), QString(), QStringLiteral("_0000000001_"), QString(),
                       dateArg(2026, 12, 8), dateArg(2026, 12, 8));
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetHrTrab"), args);
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.size(), 1);
        for (const csa::FieldDef& field : csa::layouts::cdsAvaliacao()) {
            const auto match =
                std::find_if(table.fields().cbegin(), table.fields().cend(),
                             [&field](const csa::FieldDef& def) { return def.name == field.name; });
            // Has to come before the use of match: on failure QVERIFY2 leaves the test, so the end
            // iterator is never read.
            QVERIFY2(match != table.fields().cend(), qPrintable(field.name));
            QCOMPARE(match->type, field.type);
        }
        QCOMPARE(table.text(0, QStringLiteral("TOTDIAFAT")), QStringLiteral("07:15"));
        QCOMPARE(reply.refs, args);
    }

    void serviceReport_data() { addBackendRows(); }
    void serviceReport() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const csa::CallReply reply =
            server.client(kPlain)->call(QStringLiteral("GetRelServPres"), december());
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsRelServPres());
        QCOMPARE(table.column(QStringLiteral("NMFUNC")),
                 (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Costa"),
                              QStringLiteral("Ana Lima")}));
        QCOMPARE(table.column(QStringLiteral("NMFANTCLIE")),
                 QStringList(3, QStringLiteral("Cerâmica Horizonte")));
    }

    // The period as given; an open side is the first or last service date the filter covers.
    void period_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("last");
        const QCborValue open = dateArg(QDateTime());
        for (const QString& backend : backendNames()) {
            // The given dates come back as they are, not narrowed to the 8th, the first December
            // day with a row.
            backendRow(backend, "given") << december() << at(2026, 12, 1) << at(2026, 12, 31);
            // Only the open side is looked up: the start becomes 20 November, while the end stays
            // 31 December although that day has no CSA.
            backendRow(backend, "open start")
                << reportArgs(kBlank, kAll, kBlank, kAll, open, dateArg(2026, 12, 31)) << at(2026, 11, 20)
                << at(2026, 12, 31);
            backendRow(backend, "open both")
                << reportArgs(QString(), QString(), QStringLiteral("_0000000002_"), QString(), open, open)
                << at(2026, 12, 8) << at(2026, 12, 8);
            // Client 2 has no CSA here. The answer is still one row, with both dates null.
            backendRow(backend, "open and nothing covered")
                << reportArgs(QStringLiteral("_00000002_"), QString(), QString(), QString(), open, open)
                << QDateTime() << QDateTime();
        }
    }
    void period() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, last);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetPeriodo"), args);
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsPeriodo());
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.value(0, QStringLiteral("DATAINICIAL")).toDateTime(), first);
        QCOMPARE(table.value(0, QStringLiteral("DATAFINAL")).toDateTime(), last);
        // The dates found go into the table only; the open arguments come back still open.
        QCOMPARE(reply.refs, args);
    }

    // Every report covers exactly the CSAs that the service list shows for the same filter.
    void reportsCoverTheList_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        const QCborValue open = dateArg(QDateTime());
        for (const QString& backend : backendNames()) {
            backendRow(backend, "december") << december();
            backendRow(backend, "cancelled filter")
                << reportArgs(QString(), QString(), QString(), QString(), open, open);
            backendRow(backend, "one employee") << reportArgs(kBlank, kAll, QStringLiteral("_0000000001_"),
                                                              kBlank, open, dateArg(2026, 12, 8));
            backendRow(backend, "two clients") << reportArgs(QStringLiteral("_00000001_,_00000002_"), kBlank,
                                                             kBlank, kAll, dateArg(2026, 12, 9), open);
        }
    }
    void reportsCoverTheList() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        // GetServPres takes the dates first: indexes 4 and 5 move to the front and the four filter
        // texts follow in their order.
        const csa::CallReply list =
            client->call(QStringLiteral("GetServPres"),
                         {args.at(4), args.at(5), args.at(0), args.at(1), args.at(2), args.at(3)});
        QVERIFY_OK(list);
        const QStringList expected = covered(Table(list.result), QStringLiteral("NMFUNC"));
        // Without this, a filter that finds nothing would pass with four empty lists.
        QVERIFY(!expected.isEmpty());
        for (const QString& method :
             {QStringLiteral("GetOrdFatu"), QStringLiteral("GetHrTrab"), QStringLiteral("GetRelServPres")}) {
            const csa::CallReply reply = client->call(method, args);
            QVERIFY_OK(reply);
            QCOMPARE(covered(Table(reply.result), QStringLiteral("NMFUNC")), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
