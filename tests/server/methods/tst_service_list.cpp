/*
 * Tests the GetServPres call through a signed-on client, on every backend that backendNames gives.
 * One test looks closely at the fields and composed texts of the listed rows; the other runs many
 * combinations of period, code lists and flags and compares only date and employee. listArgs fixes
 * the argument order for both, and listed reduces a table to short strings, so a wrong row and a
 * wrong order both show up as a mismatch. Each data row builds its own ServerFixture, and the
 * expected rows rest on the data that fixture starts with.
 */
#include "csa/contracts/layouts.h"
#include "method_fixture.h"

using namespace methodstest;

namespace {

// The order is positional: period start, period end, then list and flag for clients, then list and
// flag for employees. The last four are all strings, so swapping two of them still compiles and
// only shows up as wrong rows.
QCborArray listArgs(const QCborValue& from, const QCborValue& to, const QString& clients,
                    const QString& allClients, const QString& employees, const QString& allEmployees) {
    return {from, to, clients, allClients, employees, allEmployees};
}

// "dd/MM employee" of every listed CSA, in order.
QStringList listed(const Table& table) {
    QStringList rows;
    // Rows are taken in table order, so comparing two of these lists checks the sorting as well as
    // the selection.
    for (qsizetype i = 0; i < table.size(); ++i)
        rows.append(
            table.value(i, QStringLiteral("DTSERVPREST")).toDateTime().toString(QStringLiteral("dd/MM")) +
            QLatin1Char(' ') + table.text(i, QStringLiteral("NMFUNC")));
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data to get its rows, so the two names of a pair must stay in step.
class TestServiceList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The list carries cdsServPres's fields, the names of every reference and the texts the server
    // composes, ordered by date, employee and client.
    void listedFieldsAndTexts_data() { addBackendRows(); }
    void listedFieldsAndTexts() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        // Blank lists with "T" flags select everyone, so only the period restricts the result: 1
        // to 10 December leaves out the CSA of 20 November, which the "open start" row of
        // selection brings in.
        const csa::CallReply reply =
            client->call(QStringLiteral("GetServPres"),
                         listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 10), QStringLiteral(" "),
                                  QStringLiteral("T"), QStringLiteral(" "), QStringLiteral("T")));
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsServPres());
        // The order is settled here because the checks below address rows by index: 0 is Ana on
        // the 8th, 1 is Bruno on the 8th and 2 is Ana on the 9th.
        QCOMPARE(listed(table),
                 (QStringList{QStringLiteral("08/12 Ana Lima"), QStringLiteral("08/12 Bruno Costa"),
                              QStringLiteral("09/12 Ana Lima")}));

        const auto text = [&table](const char* field) { return table.text(0, QString::fromLatin1(field)); };
        QCOMPARE(text("CDFUNC"), kAna);
        QCOMPARE(text("NRINSJURCLIE"), QStringLiteral("11222333000181"));
        QCOMPARE(text("NMFANTCLIE"), QStringLiteral("Cerâmica Horizonte"));
        QCOMPARE(text("IDTPIJURCLIE"), QStringLiteral("J"));
        QCOMPARE(text("NMFANTLUSO"), QStringLiteral("Matriz"));
        QCOMPARE(text("NMINTCLIENTE"), QStringLiteral("Paulo Rocha"));
        QCOMPARE(text("NMTIPOSERV"), QStringLiteral("Consultoria"));
        QCOMPARE(text("NMPROJETO"), QStringLiteral("Portal do Cliente"));
        QCOMPARE(text("DSREFEPROPOSKOV"), QStringLiteral("Implantação"));
        QCOMPARE(text("PROPOSTA"), QStringLiteral("0000000100 - 01"));
        QCOMPARE(text("DTINCLUSAO"), QStringLiteral("08/12/2026 18:05 por GESTOR"));
        // Row 0 has no audit, so the composed audit text must be a null value and not a text with
        // empty parts.
        QVERIFY(!table.value(0, QStringLiteral("DTAUDITORIA")).isValid());
        QCOMPARE(text("IDSITSERVPREST"), QStringLiteral("P"));
        QCOMPARE(text("NRSERVPREST"), QStringLiteral("00001"));
        QCOMPARE(table.value(0, QStringLiteral("DTSERVPREST")).toDateTime(), at(2026, 12, 8));
        QCOMPARE(table.value(0, QStringLiteral("DTHRSAID2TUR")).toDateTime(), at(2026, 12, 8, 17, 30));
        // This exit falls after midnight: 01:15 on the 9th for a CSA of the 8th. The value
        // therefore has to keep its own date, not just a time of day.
        QCOMPARE(table.value(0, QStringLiteral("DTHRSAID2FAT")).toDateTime(), at(2026, 12, 9, 1, 15));
        QCOMPARE(table.value(0, QStringLiteral("QTHRAPROFATU")).toDouble(), 8.5);
        QVERIFY(!table.value(0, QStringLiteral("QTHRAPRCOMIS")).isValid());

        // Row 1 is audited, and the text must agree with its parts: the stored 10:20 of 9 December
        // comes first, then "por" and the auditor.
        QCOMPARE(table.text(1, QStringLiteral("DTAUDITORIA")),
                 QStringLiteral("09/12/2026 10:20 por AUDITOR2"));
        QCOMPARE(table.text(1, QStringLiteral("IDRESUAUDITCSA")), QStringLiteral("CO"));
        QCOMPARE(table.value(1, QStringLiteral("DTHRAUDITCSA")).toDateTime(), at(2026, 12, 9, 10, 20));
        QVERIFY(!table.value(1, QStringLiteral("NMINTCLIENTE")).isValid());
        QCOMPARE(table.text(2, QStringLiteral("PROPOSTA")), QStringLiteral("0000000100 - 02"));
        QCOMPARE(table.text(2, QStringLiteral("DSREFEPROPOSKOV")), QStringLiteral("Ampliação"));
    }

    // The period (dates only, both ends included, a null date leaving its side open), the code lists
    // ("_code_" entries joined by commas) and their "T" flags.
    void selection_data() {
        // backendRow fills the backendName column itself, so the values streamed after it start at
        // args.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("expected");
        const QString none;
        const QString all = QStringLiteral("T");
        const QString blank = QStringLiteral(" ");
        const QCborValue open = dateArg(QDateTime());
        // mid(0, 2) gives the two CSAs of the 8th and mid(2) the one of the 9th. The November row
        // goes in front only where the start is open.
        const QStringList december{QStringLiteral("08/12 Ana Lima"), QStringLiteral("08/12 Bruno Costa"),
                                   QStringLiteral("09/12 Ana Lima")};
        for (const QString& backend : backendNames()) {
            backendRow(backend, "all companies and employees")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), blank, all, blank, all) << december;
            backendRow(backend, "one day")
                << listArgs(dateArg(2026, 12, 8), dateArg(2026, 12, 8), blank, all, blank, all)
                << december.mid(0, 2);
            // Taken as instants, 23:00 to 01:00 of the same day would be a reversed period and
            // match nothing. By date alone it is the whole of 8 December.
            backendRow(backend, "times of the bounds are ignored")
                << listArgs(dateArg(at(2026, 12, 8, 23, 0)), dateArg(at(2026, 12, 8, 1, 0)), blank, all,
                            blank, all)
                << december.mid(0, 2);
            backendRow(backend, "open start")
                << listArgs(open, dateArg(2026, 12, 8), blank, all, blank, all)
                << (QStringList{QStringLiteral("20/11 Ana Lima")} + december.mid(0, 2));
            backendRow(backend, "open end")
                << listArgs(dateArg(2026, 12, 9), open, blank, all, blank, all) << december.mid(2);
            backendRow(backend, "cancelled filter with a period")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), none, none, none, none) << december;
            backendRow(backend, "cancelled filter before any period")
                << listArgs(open, open, none, none, none, none)
                << (QStringList{QStringLiteral("20/11 Ana Lima")} + december);
            // A start after the end is no error: the call succeeds with an empty list.
            backendRow(backend, "reversed period")
                << listArgs(dateArg(2026, 12, 9), dateArg(2026, 12, 8), blank, all, blank, all)
                << QStringList();
            backendRow(backend, "one employee") << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31),
                                                            blank, all, QStringLiteral("_0000000002_"), blank)
                                                << QStringList{QStringLiteral("08/12 Bruno Costa")};
            // The codes are given as 2, then 1, yet the expected rows keep the usual order: the
            // list selects and does not sort.
            backendRow(backend, "two employees")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), blank, all,
                            QStringLiteral("_0000000002_,_0000000001_"), blank)
                << december;
            backendRow(backend, "flag T outweighs the list")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), blank, all,
                            QStringLiteral("_0000000002_"), all)
                << december;
            backendRow(backend, "client without CSAs")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), QStringLiteral("_00000002_"), blank,
                            blank, all)
                << QStringList();
            // Both conditions must hold: the client list includes the client of all the CSAs, and
            // the employee list then drops Bruno's.
            backendRow(backend, "client list and employee list")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31),
                            QStringLiteral("_00000002_,_00000001_"), blank, QStringLiteral("_0000000001_"),
                            blank)
                << QStringList{QStringLiteral("08/12 Ana Lima"), QStringLiteral("09/12 Ana Lima")};
            // The code closes a quote and adds a condition that is true for every row. Spliced
            // into the statement it could list everything; as a bound value it matches no client.
            backendRow(backend, "a code is a value, never SQL")
                << listArgs(dateArg(2026, 12, 1), dateArg(2026, 12, 31), QStringLiteral("_x') OR ('1' = '1_"),
                            blank, blank, all)
                << QStringList();
        }
    }
    void selection() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, expected);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const csa::CallReply reply = client->call(QStringLiteral("GetServPres"), args);
        QVERIFY_OK(reply);
        QCOMPARE(listed(Table(reply.result)), expected);
        // Every argument is in-out and comes back as sent.
        QCOMPARE(reply.refs, args);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the generated .moc has to be included here,
// after the class definition.
QTEST_GUILESS_MAIN(TestServiceList)
#include "tst_service_list.moc"
