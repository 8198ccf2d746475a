/*
 * Checks the read-only lookup methods of the server by calling them as the plain operator and
 * comparing the decoded reply with expected rows. The data-driven tests build a table of argument
 * lists and expected values, repeated for each backend, and the matching test method runs once per
 * table row with its own server fixture. A check normally goes from the call's success to the
 * packet's layout and then to its contents, since later steps make no sense when an earlier one
 * failed. Expected rows are mostly written as texts joined by spaces, so the order of the field
 * list matters as much as the values.
 */
#include "csa/contracts/layouts.h"
#include "csa/serverdb/sql_query.h"
#include "method_fixture.h"

using namespace methodstest;

namespace {

const QString kCompany = QStringLiteral("01");
const QString kFirst = QStringLiteral("00001");
// Flag that switches off the comparison with the value before it; the agenda and service type
// lookups take it.
const QString kAny = QStringLiteral("T");

// The rows of a one-packet reply as "a b c" texts of the named fields.
QStringList rowsOf(const csa::CallReply& reply, const QStringList& fields) {
    // Keeps the packet's row order and the caller's field order, so four fields of a service type
    // give "002 Treinamento 002 001". An empty field still leaves its separating space.
    const Table table(reply.result);
    QStringList rows;
    for (qsizetype i = 0; i < table.size(); ++i) {
        QStringList values;
        for (const QString& field : fields)
            values.append(table.text(i, field));
        rows.append(values.join(QLatin1Char(' ')));
    }
    return rows;
}

// Calls `method` as the plain operator: its answer must be a packet of `layout` whose rows, as texts of
// `fields`, are `expected`.
void checkRows(ServerFixture& server, const QString& method, const QCborArray& args,
               const csa::FieldDefs& layout, const QStringList& fields, const QStringList& expected) {
    const csa::CallReply reply = server.client(kPlain)->call(method, args);
    // A failing check returns from this helper only, not from the test that called it. Callers
    // therefore make it their last statement; anything placed after it would still run.
    QVERIFY_OK(reply);
    QCOMPARE(Table(reply.result).fields(), layout);
    QCOMPARE(rowsOf(reply, fields), expected);
}

} // namespace

// The class holds no state of its own. QtTest pairs a slot with the one named like it plus
// `_data`, and the column names given there must match the names and types that the test fetches.
class TestCsaLookups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // C, N, D, E, F: one row while the CSA exists, its description empty when none was written.
    void description_data() {
        // The backend row helper supplies the first column, so the values streamed after it fill
        // the remaining columns in the order declared here.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("text");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "written")
                << QCborArray{kHorizonte, kFirst, dateArg(2026, 12, 8), kCompany, kAna} << 1
                << QByteArray("{\\rtf1 Levantamento na sede.}");
            // An existing CSA without a description still yields one row, which separates it from
            // the next case, where the CSA itself is absent and no row comes back.
            backendRow(backend, "not yet written")
                << QCborArray{kHorizonte, kFirst, dateArg(2026, 12, 9), kCompany, kAna} << 1 << QByteArray();
            backendRow(backend, "no such CSA")
                << QCborArray{kHorizonte, QStringLiteral("00002"), dateArg(2026, 12, 8), kCompany, kAna} << 0
                << QByteArray();
        }
    }
    void description() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(int, rows);
        QFETCH(QByteArray, text);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetDescServPres"), args);
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsDescServPres());
        QCOMPARE(table.size(), rows);
        // Without a row there is nothing to read at index 0, so the absent CSA ends here with its
        // layout and size already checked.
        if (rows == 0)
            return;
        QCOMPARE(table.text(0, QStringLiteral("CDCLIENTE")), kHorizonte);
        QCOMPARE(table.text(0, QStringLiteral("CDFUNC")), kAna);
        // The expected date is decoded from the third argument of the current case, so the 8 and 9
        // December cases share this check.
        QCOMPARE(table.value(0, QStringLiteral("DTSERVPREST")).toDateTime(),
                 csa::decodeArgument(args.at(2)).toDateTime());
        // QByteArray compares null and empty as equal, so this also covers the description that
        // was not written.
        QCOMPARE(table.value(0, QStringLiteral("DSSERVPREST")).toByteArray(), text);
    }

    // E, F, C, N, D.
    void shiftTimes_data() { addBackendRows(); }
    // Makes three calls through one client to tell apart a CSA with times, a CSA whose times are
    // blank and a day with no CSA.
    void shiftTimes() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        csa::CallReply reply = client->call(QStringLiteral("GetHorario"),
                                            {kCompany, kAna, kHorizonte, kFirst, dateArg(2026, 12, 8)});
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsHorario());
        // Comparing the whole column also proves that there is exactly one row.
        QCOMPARE(table.column(QStringLiteral("DTHRENTR1TUR")),
                 QStringList{QStringLiteral("08/12/2026 08:00")});
        // The shift runs past midnight: it starts on 8 December at 08:00 and its last exit is
        // 01:15 on the 9th. The date part must therefore come from the stored value and not from
        // the service date.
        QCOMPARE(table.column(QStringLiteral("DTHRSAID2FAT")),
                 QStringList{QStringLiteral("09/12/2026 01:15")});
        QCOMPARE(table.value(0, QStringLiteral("QTHRAPROFATU")).toDouble(), 8.5);

        // Bruno's CSA exists but has no entry time: one row is expected, and its field must be an
        // invalid value instead of some default time.
        reply = client->call(QStringLiteral("GetHorario"),
                             {kCompany, kBruno, kHorizonte, kFirst, dateArg(2026, 12, 8)});
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).size(), 1);
        QVERIFY(!Table(reply.result).value(0, QStringLiteral("DTHRENTR1TUR")).isValid());
        // One day earlier Ana has no CSA, which is an ok reply with zero rows and not an error.
        reply = client->call(QStringLiteral("GetHorario"),
                             {kCompany, kAna, kHorizonte, kFirst, dateArg(2026, 12, 7)});
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).size(), 0);
    }

    // Milliseconds come back as stored, whichever way the backend writes them out.
    void millisecondsAreKept_data() { addBackendRows(); }
    void millisecondsAreKept() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        // Writes the times straight into the table before the lookup. The two fractions cover a
        // trailing zero and leading zeros: .120 must be read as 120 ms, even if shortened to .12,
        // and .005 as 5 ms.
        csa::serverdb::runQuery(
            server.db(),
            QStringLiteral("UPDATE SERVPREST SET DTHRENTR1TUR = ?, DTHRSAID1TUR = ? WHERE CDFUNC = ?"
                           " AND DTSERVPREST = '2026-12-08T00:00:00.000'"),
            {QStringLiteral("2026-12-08T08:00:00.120"), QStringLiteral("2026-12-08T12:00:00.005"), kAna});
        const csa::CallReply reply = server.client(kPlain)->call(
            QStringLiteral("GetHorario"), {kCompany, kAna, kHorizonte, kFirst, dateArg(2026, 12, 8)});
        QVERIFY_OK(reply);
        const Table table(reply.result);
        // Compared as date-times because the text form seen in the shift test stops at minutes and
        // would hide a lost fraction.
        QCOMPARE(table.value(0, QStringLiteral("DTHRENTR1TUR")).toDateTime(),
                 at(2026, 12, 8, 8, 0).addMSecs(120));
        QCOMPARE(table.value(0, QStringLiteral("DTHRSAID1TUR")).toDateTime(),
                 at(2026, 12, 8, 12, 0).addMSecs(5));
    }

    // Four pairs (a "T" flag: any value; an empty flag: equal to the value) and the date (null: any).
    void agenda_data() {
        // The argument order is proposal, version, client and employee, each followed by its flag,
        // and then the date.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("contacts");
        // Serves both as a blank value and as a blank flag, so its position decides the meaning:
        // before "T" it is ignored, while after a value it asks for equality.
        const QString none;
        for (const QString& backend : backendNames()) {
            backendRow(backend, "the date alone")
                << QCborArray{none, kAny, none, kAny, none, kAny, none, kAny, dateArg(2026, 12, 8)}
                << QStringList{QStringLiteral("AG2"), QStringLiteral("AG5")};
            // Together with the next case this splits the result of the date alone: AG2 is Ana's
            // contact and AG5 is Bruno's.
            backendRow(backend, "employee check")
                << QCborArray{none, kAny, none, kAny, none, kAny, kAna, none, dateArg(2026, 12, 8)}
                << QStringList{QStringLiteral("AG2")};
            backendRow(backend, "client check")
                << QCborArray{none, kAny, none, kAny, kHorizonte, none, kBruno, none, dateArg(2026, 12, 8)}
                << QStringList{QStringLiteral("AG5")};
            backendRow(backend, "proposal check")
                << QCborArray{QStringLiteral("0000000100"), none, none, kAny, kHorizonte, none, kAna, none,
                              dateArg(2026, 12, 9)}
                << QStringList{QStringLiteral("AG3")};
            // Differs from the next case only in the version: on 9 December the agenda holds
            // version 02, so asking for 01 finds nothing and asking for 02 finds AG3.
            backendRow(backend, "version not in the agenda that day")
                << QCborArray{QStringLiteral("0000000100"),
                              none,
                              QStringLiteral("01"),
                              none,
                              kHorizonte,
                              none,
                              kAna,
                              none,
                              dateArg(2026, 12, 9)}
                << QStringList();
            backendRow(backend, "version check") << QCborArray{QStringLiteral("0000000100"),
                                                               none,
                                                               QStringLiteral("02"),
                                                               none,
                                                               kHorizonte,
                                                               none,
                                                               kAna,
                                                               none,
                                                               dateArg(2026, 12, 9)}
                                                 << QStringList{QStringLiteral("AG3")};
            // A null date lifts the date condition but not the employee's, so Ana's four contacts
            // come back and Bruno's AG5 stays out.
            backendRow(backend, "any date")
                << QCborArray{none, kAny, none, kAny, none, kAny, kAna, none, dateArg(QDateTime())}
                << QStringList{QStringLiteral("AG1"), QStringLiteral("AG2"), QStringLiteral("AG3"),
                               QStringLiteral("AG4")};
            backendRow(backend, "no agenda that day")
                << QCborArray{none, kAny, none, kAny, none, kAny, kAna, none, dateArg(2026, 12, 11)}
                << QStringList();
            // Only "T" works as a wildcard. A blank employee with a blank flag is compared
            // literally, and must not fall back to the two contacts that the date alone would
            // give.
            backendRow(backend, "an empty value with an empty flag matches nothing")
                << QCborArray{none, kAny, none, kAny, none, kAny, none, none, dateArg(2026, 12, 8)}
                << QStringList();
            backendRow(backend, "other client")
                << QCborArray{none, kAny, none, kAny, kMarcia, none, kAna, none, dateArg(2026, 12, 8)}
                << QStringList();
        }
    }
    void agenda() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, contacts);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetProposta"), args);
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).fields(), csa::layouts::cdsProposta());
        // The list comparison is sensitive to order, so contacts must come back in the sequence
        // written in the table.
        QCOMPARE(Table(reply.result).column(QStringLiteral("NRCONTATO")), contacts);
        // Reading row 0 needs a row. Each case that expects contacts belongs to the same proposal,
        // so one constant is enough.
        if (!contacts.isEmpty())
            QCOMPARE(Table(reply.result).text(0, QStringLiteral("NRPROPOSKOV")),
                     QStringLiteral("0000000100"));
    }

    // Service type and its flag, P, V, C, F, date: the services of the version that the agenda holds.
    void serviceTypes_data() {
        // Only the service type has a flag here; proposal, version, client and employee are plain
        // values, and the date comes last.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("types");
        const QString none;
        const QString proposal = QStringLiteral("0000000100");
        const QString v01 = QStringLiteral("01");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "search")
                << QCborArray{none, kAny, proposal, v01, kHorizonte, kAna, dateArg(2026, 12, 8)}
                << QStringList{QStringLiteral("001 Consultoria 001 001"),
                               QStringLiteral("002 Treinamento 002 001")};
            // With a blank flag the type must be equal, so of the two rows found by the search
            // above only 002 remains.
            backendRow(backend, "check")
                << QCborArray{QStringLiteral("002"), none, proposal, v01, kHorizonte, kAna,
                              dateArg(2026, 12, 8)}
                << QStringList{QStringLiteral("002 Treinamento 002 001")};
            backendRow(backend, "unknown type")
                << QCborArray{QStringLiteral("003"), none, proposal, v01, kHorizonte, kAna,
                              dateArg(2026, 12, 8)}
                << QStringList();
            // Version 01 has services, as the search on 8 December shows, yet none are returned
            // for the 9th, because the agenda holds version 02 that day. The next case asks for 02
            // and gets its single service.
            backendRow(backend, "version not scheduled that day")
                << QCborArray{none, kAny, proposal, v01, kHorizonte, kAna, dateArg(2026, 12, 9)}
                << QStringList();
            backendRow(backend, "other version") << QCborArray{none,
                                                               kAny,
                                                               proposal,
                                                               QStringLiteral("02"),
                                                               kHorizonte,
                                                               kAna,
                                                               dateArg(2026, 12, 9)}
                                                 << QStringList{QStringLiteral("001 Consultoria 001 001")};
            // The null date drops the date condition, so version 01 is found through Bruno's
            // agenda without naming a day.
            backendRow(backend, "any date")
                << QCborArray{none, kAny, proposal, v01, kHorizonte, kBruno, dateArg(QDateTime())}
                << QStringList{QStringLiteral("001 Consultoria 001 001"),
                               QStringLiteral("002 Treinamento 002 001")};
            backendRow(backend, "other client")
                << QCborArray{none, kAny, proposal, v01, kMarcia, kAna, dateArg(2026, 12, 8)}
                << QStringList();
        }
    }
    void serviceTypes() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, types);
        ServerFixture server(backend);
        // The field list must follow the order used in the expected texts: type code, type name,
        // then the two numbers.
        checkRows(server, QStringLiteral("GetTipoServ"), args, csa::layouts::cdsTipoServ(),
                  {QStringLiteral("CDTIPOSERV"), QStringLiteral("NMTIPOSERV"), QStringLiteral("NRSEQAGESERV"),
                   QStringLiteral("NRSERVCONT")},
                  types);
    }

    // C, F: the client's projects in which the employee has schedule items; all of them without employee.
    void projects_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("clientCode");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QStringList>("projects");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "employee with items")
                << kHorizonte << kAna << QStringList{QStringLiteral("GP1 0001 PRJ1 Portal do Cliente")};
            backendRow(backend, "other employee")
                << kHorizonte << kBruno << QStringList{QStringLiteral("GP1 0002 PRJ2 Migração de Dados")};
            // PRJ2 is expected before PRJ1, an order that fits the project names (Migração,
            // Portal) and not the codes. Sorting by code would fail this case.
            backendRow(backend, "no employee")
                << kHorizonte << QString()
                << QStringList{QStringLiteral("GP1 0002 PRJ2 Migração de Dados"),
                               QStringLiteral("GP1 0001 PRJ1 Portal do Cliente")};
            backendRow(backend, "employee without items at the client") << kMarcia << kAna << QStringList();
            // A blank client is not a wildcard, unlike a blank employee: the result is empty
            // instead of listing the projects of all clients.
            backendRow(backend, "no client") << QString() << QString() << QStringList();
        }
    }
    void projects() {
        FETCH_BACKEND(backend);
        QFETCH(QString, clientCode);
        QFETCH(QString, employee);
        QFETCH(QStringList, projects);
        ServerFixture server(backend);
        checkRows(server, QStringLiteral("GetPesqProjeto"), {clientCode, employee},
                  csa::layouts::cdsPesqProjeto(),
                  {QStringLiteral("CDGRUPOPROJ"), QStringLiteral("CDFILIAL"), QStringLiteral("CDPROJETO"),
                   QStringLiteral("NMPROJETO")},
                  projects);
    }

    // J, C, F: [the project when GetPesqProjeto offers it for C and F, its baselines].
    void projectCheck_data() {
        // Two expected lists are needed because the reply carries two packets, the project and its
        // baselines.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("project");
        QTest::addColumn<QStringList>("baselines");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "offered") << QCborArray{QStringLiteral("PRJ1"), kHorizonte, kAna}
                                           << QStringList{QStringLiteral("0001 PRJ1 Portal do Cliente GP1")}
                                           << QStringList{QStringLiteral("001"), QStringLiteral("002")};
            // PRJ2 does have baseline 001, as the next case shows. Ana is not offered the project,
            // so the baselines must be withheld along with it.
            backendRow(backend, "not the employee's")
                << QCborArray{QStringLiteral("PRJ2"), kHorizonte, kAna} << QStringList() << QStringList();
            backendRow(backend, "any of the client's without employee")
                << QCborArray{QStringLiteral("PRJ2"), kHorizonte, QString()}
                << QStringList{QStringLiteral("0002 PRJ2 Migração de Dados GP1")}
                << QStringList{QStringLiteral("001")};
            // Leaving out the employee widens the search only within the given client, so PRJ3
            // stays out of reach for this one.
            backendRow(backend, "another client's")
                << QCborArray{QStringLiteral("PRJ3"), kHorizonte, QString()} << QStringList()
                << QStringList();
            backendRow(backend, "no project")
                << QCborArray{QString(), kHorizonte, kAna} << QStringList() << QStringList();
        }
    }
    void projectCheck() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, project);
        QFETCH(QStringList, baselines);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetVdProjeto"), args);
        QVERIFY_OK(reply);
        // Confirm the array before unpacking: toArray on another CBOR type gives an empty default
        // and would hide the real cause behind a wrong size.
        QVERIFY(reply.result.isArray());
        const QCborArray packets = reply.result.toArray();
        // Both packets are present even when the project is not offered; they are then empty but
        // still carry their layouts, which are checked below.
        QCOMPARE(packets.size(), 2);
        const Table found(packets.at(0));
        QCOMPARE(found.fields(), csa::layouts::cdsVdProjeto());
        // The rows are joined by hand because the shared helper expects a reply with a single
        // packet. The group code comes last here, as in "0001 PRJ1 Portal do Cliente GP1", whereas
        // the project search puts it first.
        QStringList rows;
        for (qsizetype i = 0; i < found.size(); ++i)
            rows.append(QStringList{
                found.text(i, QStringLiteral("CDFILIAL")), found.text(i, QStringLiteral("CDPROJETO")),
                found.text(i, QStringLiteral("NMPROJETO")), found.text(i, QStringLiteral("CDGRUPOPROJ"))}
                            .join(QLatin1Char(' ')));
        QCOMPARE(rows, project);
        QCOMPARE(Table(packets.at(1)).fields(), csa::layouts::cdsPesqBaseline());
        QCOMPARE(Table(packets.at(1)).column(QStringLiteral("NRBASELINEPR")), baselines);
    }

    void baselines_data() {
        // One table drives two methods: the search takes a project alone, the check takes a
        // project and a baseline.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("baselines");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "search")
                << QStringLiteral("GetPesqBaseline") << QCborArray{QStringLiteral("PRJ1")}
                << QStringList{QStringLiteral("001"), QStringLiteral("002")};
            backendRow(backend, "search of an unknown project")
                << QStringLiteral("GetPesqBaseline") << QCborArray{QStringLiteral("PRJ9")} << QStringList();
            backendRow(backend, "check") << QStringLiteral("GetVdBaseline")
                                         << QCborArray{QStringLiteral("PRJ1"), QStringLiteral("002")}
                                         << QStringList{QStringLiteral("002")};
            // Baseline 002 exists for PRJ1, but PRJ2 has only 001, so the number must be matched
            // within its own project.
            backendRow(backend, "check of another project's baseline")
                << QStringLiteral("GetVdBaseline")
                << QCborArray{QStringLiteral("PRJ2"), QStringLiteral("002")} << QStringList();
            // The baseline is compared as text with no padding added, so "2" does not find "002".
            backendRow(backend, "check of an unpadded baseline")
                << QStringLiteral("GetVdBaseline") << QCborArray{QStringLiteral("PRJ1"), QStringLiteral("2")}
                << QStringList();
        }
    }
    void baselines() {
        FETCH_BACKEND(backend);
        QFETCH(QString, method);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, baselines);
        ServerFixture server(backend);
        const csa::CallReply reply = server.client(kPlain)->call(method, args);
        QVERIFY_OK(reply);
        const Table table(reply.result);
        // The two methods answer with different layouts, so the expected one is picked from the
        // method name in the current case.
        QCOMPARE(table.fields(), method == QLatin1String("GetVdBaseline") ? csa::layouts::cdsVdBaseline()
                                                                          : csa::layouts::cdsPesqBaseline());
        QCOMPARE(table.column(QStringLiteral("NRBASELINEPR")), baselines);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsaLookups)
#include "tst_csa_lookups.moc"
