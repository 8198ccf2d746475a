/*
 * Drives writes on CSAs through clients of the fixture's server and checks the history they leave
 * in HISTSERVPREST. A test signs a client in as some operator, reads the list of a day, builds a
 * change against a row of it and sends that, then looks at the outcome through GetHistServPres,
 * the table itself or the output of the history command. Sequence numbers and hashes tie the rows
 * of a CSA together, so the tests that tamper with a row first write an intact chain, then take
 * the triggers away, and only then change the table. The expected texts depend on what the fixture
 * holds and on its clock.
 */
#include "change_packets.h"
#include "csa/contracts/layouts.h"
#include "csa/methods/csa_history.h"
#include "csa/serverapp/server_commands.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "method_fixture.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace methodstest;
using csa::serverdb::Backend;

namespace {

// The expected output of the history command spells these values out, as in "01 … 08/12/2026
// 00001", so a change here or to the day below has to be made in verifyFindsTheBrokenLink and
// historyOfAPeriod as well.
const QString kCompany = QStringLiteral("01");
const QString kFirst = QStringLiteral("00001");
const QDate k8th(2026, 12, 8);

// The five parts of a CSA's key, by position. GetHistServPres and SetConfirmaCSA take them in this
// same order, so one helper serves both.
QCborArray keyArgs(const QString& employee, const QDate& day = k8th) {
    return {kCompany, employee, kHorizonte, dateArg(day.year(), day.month(), day.day()), kFirst};
}

// The history of a CSA of HORIZONTE as the server answers it (newest first).
Table historyOf(ModuleClient& client, const QString& employee, const QDate& day = k8th) {
    const csa::CallReply reply = client.call(QStringLiteral("GetHistServPres"), keyArgs(employee, day));
    // A refusal must not pass for an empty history, because some tests expect exactly zero rows;
    // the exception ends the test with the server's message instead.
    if (!reply.ok)
        throw std::runtime_error(reply.errorMessage.toStdString());
    return Table(reply.result);
}

// "event before→after" of each row, newest first.
QStringList eventsOf(const Table& history) {
    QStringList events;
    // A missing value leaves its side of the arrow blank: a first verdict reads "V →CO" and a
    // deletion "E →".
    for (qsizetype i = 0; i < history.size(); ++i)
        events << history.text(i, QStringLiteral("IDEVENTOHIST")) + QLatin1Char(' ') +
                      history.text(i, QStringLiteral("DSANTERIORHIST")) + QStringLiteral("→") +
                      history.text(i, QStringLiteral("DSNOVOHIST"));
    return events;
}

// Only builds the argument of SetServPres; the caller sends it. The change is laid over the
// employee's row as `list` holds it, so the list must be one that contains that employee.
QCborValue audit(const Table& list, const QString& employee, const QVariantMap& values) {
    return modifyArgument(list, rowOf(list, employee), values);
}

const QVariantMap kConforming{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}};
// Not conforming needs the observation: refusedWritesLeaveNone shows "NC" alone being refused. The
// observation is a change of its own, so one call with these values leaves two history rows, a "V"
// and an "O".
const QVariantMap kFailing{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")},
                           {QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Horário divergente.")}};

// Runs a statement that the database must refuse; returns the database's message.
QString refusedStatement(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    // A statement that goes through gives an empty text, which then fails the caller's search for
    // the words of the refusal.
    if (query.exec(sql))
        return {};
    return query.lastError().text();
}

// Lets the test change the history behind the server's back, as someone with the database's own rights
// could, by taking the guard away.
void dropGuards(const QSqlDatabase& db, Backend backend) {
    // SQLite cannot disable a trigger, so the two are dropped by name, one for updates and one for
    // deletions. Nothing here puts them back; the change lasts as long as the fixture's database.
    if (backend == Backend::Sqlite) {
        csa::serverdb::runStatement(db, QStringLiteral("DROP TRIGGER TR_HISTSERVPREST_ALTERACAO"));
        csa::serverdb::runStatement(db, QStringLiteral("DROP TRIGGER TR_HISTSERVPREST_EXCLUSAO"));
    } else {
        // USER covers the table's own triggers, whatever their names, and leaves those that
        // PostgreSQL keeps for constraints at work.
        csa::serverdb::runStatement(db, QStringLiteral("ALTER TABLE HISTSERVPREST DISABLE TRIGGER USER"));
    }
}

struct CommandRun {
    // No test expects -1, so a code that was never set cannot pass for a result of the command.
    int code = -1;
    QString out;
    QString err;
};

// csa-server history ... on the fixture's database, through a settings file.
CommandRun runHistory(const ServerFixture& server, const QStringList& arguments) {
    // The folder and the settings file go when this function returns, which is after the command
    // has finished with them.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("csa-server.ini"));
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // so it has to be gone before the command opens that file.
        const csa::serverdb::DatabaseSettings& database = server.settings();
        QSettings ini(config, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        // Keys of both backends are written whichever one is in use, and the backend's name tells
        // the command which it is dealing with.
        ini.setValue(QStringLiteral("backend"), csa::serverdb::backendName(database.backend));
        ini.setValue(QStringLiteral("sqlite_path"), database.sqlitePath);
        ini.setValue(QStringLiteral("host"), database.host);
        ini.setValue(QStringLiteral("port"), database.port);
        ini.setValue(QStringLiteral("name"), database.databaseName);
        ini.setValue(QStringLiteral("user"), database.user);
        ini.endGroup();
    }
    CommandRun run;
    QString none;
    // The streams work directly on these strings: the command finds nothing to read on its input,
    // and what it prints ends up in `run`.
    QTextStream in(&none);
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    // The settings file is appended last, so a test passes only what it is about: {"verify"}
    // becomes history verify --config followed by the path.
    run.code = csa::serverapp::runServerCommand(QStringList{QStringLiteral("history")} + arguments +
                                                    QStringList{QStringLiteral("--config"), config},
                                                in, out, err);
    return run;
}

// ANA's CSA of the 8th audited "CO", then "NC" with an observation; BRUNO's confirmed... see each test.
void auditTwice(const ServerFixture& server) {
    // Leaves three rows for one CSA: 1 is "V →CO" from the first call, 2 is "V CO→NC" and 3 is "O
    // →Horário divergente." from the second. The tests on tampering rely on these numbers.
    const auto auditor = server.client(kAuditor);
    QVERIFY_OK(
        auditor->call(QStringLiteral("SetServPres"), {audit(listOf(*auditor, k8th), kAna, kConforming)}));
    // The list is read again so that the second change starts from the stored "CO" and not from
    // the row as it was before any verdict.
    QVERIFY_OK(auditor->call(QStringLiteral("SetServPres"), {audit(listOf(*auditor, k8th), kAna, kFailing)}));
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name ending in _data. Tests that
// need a database build a ServerFixture inside the slot, so every such run starts with an empty
// history and can count rows exactly.
class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each write leaves its rows, with the operator, the server's moment and the client's address.
    void writesLeaveTheirRows_data() {
        // The rows below stream one value fewer than there are columns, because backendRow fills
        // this first one itself.
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QStringList>("events");
        for (const QString& backend : backendNames()) {
            // One call, two rows. The list is newest first, so the verdict is row 1 and the
            // observation row 2.
            backendRow(backend, "verdict and observation")
                << QStringLiteral("audit") << kAuditor << kAna
                << QStringList{QStringLiteral("O →Horário divergente."), QStringLiteral("V →NC")};
            // BRUNO's CSA already holds "CO" in the fixture without any history, so the change to
            // "NR" is row 1 although it has a value before it. Unlike "NC", this verdict is
            // accepted without an observation.
            backendRow(backend, "a second verdict of the same auditor")
                << QStringLiteral("reaudit") << kAuditor2 << kBruno << QStringList{QStringLiteral("V CO→NR")};
            // Sends nothing but a new DTHRAUDITCSA. The call succeeds, but verdict and observation
            // stay as they were, so no row is written.
            backendRow(backend, "a stamp without a change of the audit")
                << QStringLiteral("stamp") << kAuditor2 << kBruno << QStringList{};
            backendRow(backend, "confirmation")
                << QStringLiteral("confirm") << kPlain << kAna << QStringList{QStringLiteral("C P→C")};
            // The CSA is gone by the time its history is read, so this also shows that the rows
            // outlive it and are found by the key alone.
            backendRow(backend, "deletion")
                << QStringLiteral("delete") << kManager << kAna << QStringList{QStringLiteral("E →")};
        }
    }
    void writesLeaveTheirRows() {
        FETCH_BACKEND(backend);
        QFETCH(QString, write);
        QFETCH(QString, operatorCode);
        QFETCH(QString, employee);
        QFETCH(QStringList, events);
        ServerFixture server(backend);
        const auto client = server.client(operatorCode);
        // Read by the client that will write, and before the write, since the audits and the
        // deletion are built from a row of it.
        const Table list = listOf(*client, k8th);
        csa::CallReply reply;
        if (write == QLatin1String("audit"))
            reply = client->call(QStringLiteral("SetServPres"), {audit(list, employee, kFailing)});
        else if (write == QLatin1String("reaudit"))
            reply = client->call(
                QStringLiteral("SetServPres"),
                {audit(list, employee, {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NR")}})});
        else if (write == QLatin1String("stamp"))
            reply =
                client->call(QStringLiteral("SetServPres"),
                             {audit(list, employee, {{QStringLiteral("DTHRAUDITCSA"), at(2026, 12, 1)}})});
        else if (write == QLatin1String("confirm"))
            reply = client->call(QStringLiteral("SetConfirmaCSA"), keyArgs(employee));
        else
            reply =
                client->call(QStringLiteral("SetServPres"), {removeArgument(list, rowOf(list, employee))});
        QVERIFY_OK(reply);

        const Table history = historyOf(*client, employee);
        QCOMPARE(history.fields(), csa::layouts::cdsHistServPres());
        QCOMPARE(eventsOf(history), events);
        for (qsizetype i = 0; i < history.size(); ++i) {
            // Numbers count from 1 within a CSA while the rows come newest first: of two rows,
            // index 0 has number 2 and index 1 has number 1.
            QCOMPARE(history.value(i, QStringLiteral("NRSEQHIST")).toInt(), history.size() - i);
            QCOMPARE(history.text(i, QStringLiteral("CDOPERADOR")), operatorCode);
            // An exact match is possible only because the fixture's clock stands still;
            // historyOfAPeriod prints the same moment as 10/12/2026 15:30:00.
            QCOMPARE(history.value(i, QStringLiteral("DTHRHIST")).toDateTime(), now());
            QVERIFY2(history.text(i, QStringLiteral("DSENDERECOHIST")).contains(QStringLiteral("127.0.0.1")),
                     qPrintable(history.text(i, QStringLiteral("DSENDERECOHIST"))));
        }
        // An empty history counts as unbroken too, which is what the "stamp" case comes to.
        QVERIFY(!csa::methods::verifyHistory(server.db()).broken);
    }

    // A refused write leaves no history: the rows go with the transaction that rolled back.
    void refusedWritesLeaveNone_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("write");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "audit with a refused deletion in the same packet")
                << QStringLiteral("packet");
            backendRow(backend, "verdict not conforming without observation") << QStringLiteral("verdict");
            backendRow(backend, "confirmation of a confirmed CSA") << QStringLiteral("confirm");
            backendRow(backend, "deletion of a CSA with CHT") << QStringLiteral("delete");
        }
    }
    void refusedWritesLeaveNone() {
        FETCH_BACKEND(backend);
        QFETCH(QString, write);
        ServerFixture server(backend);
        csa::CallReply reply;
        if (write == QLatin1String("packet")) {
            const auto auditor = server.client(kAuditor);
            const Table list = listOf(*auditor, k8th);
            // ANA's audit would be accepted by itself; it shares the packet with a deletion of
            // BRUNO's CSA that is refused. A row left for ANA would mean that the history was not
            // part of the transaction.
            ChangeBuilder services(list.fields());
            services.modify(list.rows().at(rowOf(list, kAna)), kConforming);
            services.remove(list.rows().at(rowOf(list, kBruno)));
            reply = auditor->call(QStringLiteral("SetServPres"), {services.argument()});
        } else if (write == QLatin1String("verdict")) {
            const auto auditor = server.client(kAuditor);
            reply = auditor->call(QStringLiteral("SetServPres"),
                                  {audit(listOf(*auditor, k8th), kAna,
                                         {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")}})});
        } else if (write == QLatin1String("confirm")) {
            // The only case on the 9th: ANA's CSA of that day is already confirmed, while that of
            // the 8th is still open and would be accepted.
            reply = server.client(kPlain)->call(QStringLiteral("SetConfirmaCSA"),
                                                keyArgs(kAna, QDate(2026, 12, 9)));
        } else {
            const auto manager = server.client(kManager);
            const Table list = listOf(*manager, QDate(2026, 11, 20));
            reply = manager->call(QStringLiteral("SetServPres"), {removeArgument(list, rowOf(list, kAna))});
        }
        QVERIFY_REFUSED(reply, "refused");
        // Counts the whole table and not one CSA, which works because the fixture itself brings no
        // history.
        QCOMPARE(count(server.db(), QStringLiteral("HISTSERVPREST")), 0);
    }

    // A CSA audited twice: every row, newest first, each chained to the one before.
    void historyOfACsaAuditedTwice_data() { addBackendRows(); }
    void historyOfACsaAuditedTwice() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        auditTwice(server);
        // Read by an operator other than the auditor who wrote the rows.
        const Table history = historyOf(*server.client(kPlain), kAna);
        QCOMPARE(eventsOf(history), (QStringList{QStringLiteral("O →Horário divergente."),
                                                 QStringLiteral("V CO→NC"), QStringLiteral("V →CO")}));
        // BRUNO's CSA has a verdict from the fixture, but only writes made through the server
        // leave history.
        QCOMPARE(historyOf(*server.client(kPlain), kBruno).size(), 0);
        const csa::methods::ChainCheck check = csa::methods::verifyHistory(server.db());
        QVERIFY(!check.broken);
        QCOMPARE(check.rows, 3);
        // Only CSAs that have history rows are counted, so BRUNO's does not appear here.
        QCOMPARE(check.csas, 1);
    }

    // Neither an update nor a removal of history rows gets past the database.
    void databaseRefusesChanges_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("statement");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "update") << QStringLiteral("UPDATE HISTSERVPREST SET DSNOVOHIST = 'NR'");
            backendRow(backend, "delete") << QStringLiteral("DELETE FROM HISTSERVPREST");
        }
        // Outside the loop because SQLite has no TRUNCATE statement.
        backendRow(QStringLiteral("postgresql"), "truncate") << QStringLiteral("TRUNCATE HISTSERVPREST");
    }
    void databaseRefusesChanges() {
        FETCH_BACKEND(backend);
        QFETCH(QString, statement);
        ServerFixture server(backend);
        // The rows must exist first: SQLite's triggers fire per row, so on an empty table the same
        // statements would go through without a refusal.
        auditTwice(server);
        const QString refusal = refusedStatement(server.db(), statement);
        QVERIFY2(refusal.contains(QStringLiteral("O histórico das CSAs não pode ser")), qPrintable(refusal));
        QCOMPARE(count(server.db(), QStringLiteral("HISTSERVPREST")), 3);
        // The count above would not notice an update that went through. auditTwice never writes
        // "NR", so a single match would come from the statement under test.
        QCOMPARE(
            stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM HISTSERVPREST WHERE DSNOVOHIST = 'NR'"))
                .toInt(),
            0);
    }

    // history verify finds the first link that a change behind the server's back broke.
    void verifyFindsTheBrokenLink_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<int>("brokenRow");
        QTest::addColumn<QString>("reason");
        // Shared by the two cases that change a row but leave its stored hash alone; the row then
        // contradicts itself and is reported under its own number.
        const QString content = QStringLiteral("o conteúdo do registro não confere com o seu hash");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "verdict rewritten")
                << QStringLiteral("UPDATE HISTSERVPREST SET DSNOVOHIST = 'CO' WHERE NRSEQHIST = 2") << 2
                << content;
            backendRow(backend, "operator rewritten")
                << QStringLiteral("UPDATE HISTSERVPREST SET CDOPERADOR = 'AUDITOR2' WHERE NRSEQHIST = 1") << 1
                << content;
            // With row 2 gone, the walk meets 3 where it expects 2, so the break is reported at
            // row 3, the first one out of place.
            backendRow(backend, "row removed")
                << QStringLiteral("DELETE FROM HISTSERVPREST WHERE NRSEQHIST = 2") << 3
                << QStringLiteral("o registro 2 era esperado");
            // Not SQL but a marker for the branch in the test. Row 2 agrees with its new hash, so
            // the break shows only at row 3, which still carries the hash row 2 had before.
            backendRow(backend, "row rewritten with a hash of its own")
                << QStringLiteral("rehash") << 3
                << QStringLiteral("o hash anterior gravado não é o hash do registro 2");
        }
    }
    void verifyFindsTheBrokenLink() {
        FETCH_BACKEND(backend);
        QFETCH(QString, tampering);
        QFETCH(int, brokenRow);
        QFETCH(QString, reason);
        ServerFixture server(backend);
        auditTwice(server);
        // Run before the tampering, so that the break found later can come from nothing else.
        const CommandRun intact = runHistory(server, {QStringLiteral("verify")});
        QCOMPARE(intact.code, 0);
        QCOMPARE(intact.out.trimmed(), QStringLiteral("Histórico íntegro: 3 registros de 1 CSAs."));

        // Has to come before either kind of tampering, which the triggers would otherwise refuse.
        dropGuards(server.db(), backend);
        if (tampering == QLatin1String("rehash")) {
            // The verdict of row 2 changed and its own hash made again: the next row no longer follows.
            csa::methods::HistoryEntry forged;
            // Only one CSA has history here, so the number 2 picks out a single entry. It is
            // copied because it is needed after the reading has ended.
            csa::methods::readHistory(server.db(), {}, {}, {},
                                      [&forged](const csa::methods::HistoryEntry& entry) {
                                          if (entry.sequence == 2)
                                              forged = entry;
                                      });
            // Changed before historyHash runs below, so that the new hash covers the new verdict.
            // The entry's link to row 1 stays as it was read.
            forged.after = QStringLiteral("CO");
            csa::serverdb::runQuery(server.db(),
                                    QStringLiteral("UPDATE HISTSERVPREST SET DSNOVOHIST = ?, DSHASHHIST = ? "
                                                   "WHERE NRSEQHIST = 2"),
                                    {forged.after, csa::methods::historyHash(forged)});
        } else {
            csa::serverdb::runStatement(server.db(), tampering);
        }

        const CommandRun broken = runHistory(server, {QStringLiteral("verify")});
        // The command's codes in these tests: 0 for a sound history, 1 for a broken link, 2 for
        // arguments it does not accept.
        QCOMPARE(broken.code, 1);
        // The first arg call fills %1 and %2 together and the second fills %3. The blank after %3
        // keeps row 3 from matching a number such as 30.
        QVERIFY2(broken.out.startsWith(
                     QStringLiteral("Elo quebrado no histórico da CSA 01 %1 %2 08/12/2026 00001, "
                                    "registro %3 ")
                         .arg(kAna, kHorizonte)
                         .arg(brokenRow)),
                 qPrintable(broken.out));
        QVERIFY2(broken.out.contains(reason), qPrintable(broken.out));
    }

    // history --from --to [--operator] prints the rows of those days in the order they were written.
    void historyOfAPeriod_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("events");
        for (const QString& backend : backendNames()) {
            // Both ends of the period count, since a single day given twice finds its rows. The
            // order is oldest first, the reverse of GetHistServPres.
            backendRow(backend, "the day of the writes")
                << QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-10"), QStringLiteral("--to"),
                               QStringLiteral("2026-12-10")}
                << QStringList{QStringLiteral("Auditoria"), QStringLiteral("Auditoria"),
                               QStringLiteral("Observação"), QStringLiteral("Confirmação")};
            backendRow(backend, "one operator") << QStringList{QStringLiteral("--operator"), kPlain}
                                                << QStringList{QStringLiteral("Confirmação")};
            // The period goes by the moment of writing, not by the day of the CSA: the CSA is of
            // the 8th, yet nothing is found up to the 9th because the rows were written on the
            // 10th.
            backendRow(backend, "the day before")
                << QStringList{QStringLiteral("--to"), QStringLiteral("2026-12-09")} << QStringList{};
        }
    }
    void historyOfAPeriod() {
        FETCH_BACKEND(backend);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, events);
        ServerFixture server(backend);
        auditTwice(server);
        // Comes after the audits, so the confirmation is the fourth row and the only one by
        // kPlain, which the "one operator" case depends on.
        QVERIFY_OK(server.client(kPlain)->call(QStringLiteral("SetConfirmaCSA"), keyArgs(kAna)));
        const CommandRun run = runHistory(server, arguments);
        QCOMPARE(run.code, 0);
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The total is taken off the end and the two heading lines off the front, so that only the
        // history rows are left to compare. It reads "registros" even for one row.
        QCOMPARE(lines.takeLast(), QStringLiteral("%1 registros.").arg(events.size()));
        QVERIFY(lines.takeFirst().startsWith(QStringLiteral("Momento")));
        lines.removeFirst(); // the rule under the headings
        QCOMPARE(lines.size(), events.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(QStringLiteral("10/12/2026 15:30:00")), qPrintable(lines[i]));
            // Two blanks part the key from the event's label, and lines[i] is matched with
            // events[i], so the order is checked along with the content.
            QVERIFY2(lines[i].contains(
                         QStringLiteral("01 %1 %2 08/12/2026 00001  %3").arg(kAna, kHorizonte, events[i])),
                     qPrintable(lines[i]));
        }
    }

    void historyCommandRefusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A word that is no action of the command is reported as an unexpected argument.
        QTest::newRow("unknown action")
            << QStringList{QStringLiteral("purge")} << 2 << QStringLiteral("Argumento inesperado: purge");
        // Dates are given as 2026-12-10; the day-first form that the command prints is not
        // accepted as input.
        QTest::newRow("bad date") << QStringList{QStringLiteral("--from"), QStringLiteral("10/12/2026")} << 2
                                  << QStringLiteral("Data inválida em --from ou --to");
    }
    void historyCommandRefusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        QString none;
        QString out;
        QString err;
        QTextStream inStream(&none);
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Runs without a fixture or --config: these arguments are turned down with no database at
        // hand.
        QCOMPARE(csa::serverapp::runServerCommand(QStringList{QStringLiteral("history")} + arguments,
                                                  inStream, outStream, errStream),
                 code);
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
