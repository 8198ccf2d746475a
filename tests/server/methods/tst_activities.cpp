/*
 * Exercises the calls that read, check and change the activities of a CSA, and its confirmation,
 * over a real connection on each backend. Each test row builds its own ServerFixture, so what one
 * row stores never reaches the next. The helpers make value maps, ChangeBuilder turns them into
 * the packet for SetAtivCSA, and the outcome is checked in the reply, by a second read or directly
 * in the database. The expectations lean on the fixture's rows, above all on ANA's two activities
 * of 8 December.
 */
#include "change_packets.h"
#include "csa/contracts/layouts.h"
#include "csa/serverdb/sql_values.h"
#include "method_fixture.h"

using namespace methodstest;

namespace {

const QString kCompany = QStringLiteral("01");
const QString kFirst = QStringLiteral("00001");

// The key of ANA's CSA of 8 December, the one with activities (08:00-10:00 project, 12:00-13:00 lunch).
QCborArray anaCsaArgs() {
    // This is the argument order of GetAtivCSA: company, date, employee, client, number.
    // SetConfirmaCSA and GetVdAtiv take the same key in other orders, so this list does not fit
    // them.
    return {kCompany, dateArg(2026, 12, 8), kAna, kHorizonte, kFirst};
}

// The key and the span alone, without a project item or a general activity; sent as it is, it
// makes the "no origin" refusal. The service date is taken from the start, so callers whose
// activity starts on another day than its CSA must overwrite it.
QVariantMap activityOf(const QString& employee, const QDateTime& start, const QDateTime& end) {
    return {{QStringLiteral("CDEMPRESA"), kCompany},
            {QStringLiteral("CDFUNC"), employee},
            {QStringLiteral("CDCLIENTE"), kHorizonte},
            {QStringLiteral("DTSERVPREST"), QDateTime(start.date(), QTime(0, 0), Qt::UTC)},
            {QStringLiteral("NRSERVPREST"), kFirst},
            {QStringLiteral("DTHRINIAPROCSA"), start},
            {QStringLiteral("DTHRFIMAPROCSA"), end}};
}

// An activity of ANA on item 00001 of a project, in her CSA of 8 December. The branch follows the
// project: 0001 for PRJ1, 0002 for any other.
QVariantMap projectActivity(const QDateTime& start, const QDateTime& end,
                            const QString& project = QStringLiteral("PRJ1"), double percent = 50) {
    QVariantMap values = activityOf(kAna, start, end);
    values.insert(QStringLiteral("DTSERVPREST"), at(2026, 12, 8));
    // Merges the whole map into the values; a key already present would take the new value.
    values.insert({{QStringLiteral("CDFILIAL"),
                    project == QLatin1String("PRJ1") ? QStringLiteral("0001") : QStringLiteral("0002")},
                   {QStringLiteral("CDPROJETO"), project},
                   {QStringLiteral("NRBASELINEPR"), QStringLiteral("001")},
                   {QStringLiteral("CDVERCRONPRJ"), QStringLiteral("001")},
                   {QStringLiteral("CDSEQCRONPRJ"), QStringLiteral("00001")},
                   {QStringLiteral("VRPERCCONCL"), percent},
                   {QStringLiteral("IDCSAFATURADA"), QStringLiteral("N")}});
    return values;
}

// An activity of ANA with a general activity as its origin. It carries no description, kind or
// billed flag, so those that a later read returns were supplied by the server.
QVariantMap generalActivity(const QDateTime& start, const QDateTime& end,
                            const QString& code = QStringLiteral("0002")) {
    QVariantMap values = activityOf(kAna, start, end);
    // Keeps the activity in the CSA of the 8th whatever its start: one from 23:00 on the 9th would
    // otherwise carry the 9th as its service date and belong to another CSA.
    values.insert(QStringLiteral("DTSERVPREST"), at(2026, 12, 8));
    values.insert({{QStringLiteral("CDATIVGERALCSA"), code}, {QStringLiteral("VRPERCCONCL"), 0.0}});
    return values;
}

QDateTime onThe8th(int hour, int minute = 0) {
    return at(2026, 12, 8, hour, minute);
}

// Counts over all of ANA's CSAs, so an activity stored under a wrong service date is noticed too.
// The fixture starts her with two.
qint64 anaActivities(const QSqlDatabase& db) {
    return stored(db, QStringLiteral("SELECT COUNT(*) FROM ATIVCSA WHERE CDFUNC = ?"), {kAna}).toLongLong();
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and the suffix _data. A row
// is one backend combined with one case, and a failure names both.
class TestActivities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // F, J, B, limit: the items started by today (10 December) and, with a limit, those starting up to it.
    void projectItems_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QStringList>("items");
        const QString prj = QStringLiteral("PRJ1");
        const QString b001 = QStringLiteral("001");
        for (const QString& backend : backendNames()) {
            // A null date stands for no limit, which leaves the items started by 10 December.
            backendRow(backend, "started by today")
                << QCborArray{kAna, prj, b001, dateArg(QDateTime())} << QStringList{QStringLiteral("00001")};
            // A limit before today takes nothing away: the expected list is the same as without
            // one.
            backendRow(backend, "limit in the past")
                << QCborArray{kAna, prj, b001, dateArg(2026, 12, 1)} << QStringList{QStringLiteral("00001")};
            // Together with the next case this pins the start of item 00002 and shows that the
            // limit is inclusive: 15 December brings the item in, 14 December does not.
            backendRow(backend, "limit on an item's start")
                << QCborArray{kAna, prj, b001, dateArg(2026, 12, 15)}
                << QStringList{QStringLiteral("00001"), QStringLiteral("00002")};
            backendRow(backend, "limit before an item's start")
                << QCborArray{kAna, prj, b001, dateArg(2026, 12, 14)} << QStringList{QStringLiteral("00001")};
            backendRow(backend, "far limit")
                << QCborArray{kAna, prj, b001, dateArg(2027, 1, 31)}
                << QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")};
            // This case and the next use the far limit that finds all three items for ANA and
            // baseline 001, so their empty lists come from the key and not from the dates.
            backendRow(backend, "other baseline")
                << QCborArray{kAna, prj, QStringLiteral("002"), dateArg(2027, 1, 31)} << QStringList();
            backendRow(backend, "other employee")
                << QCborArray{kBruno, prj, b001, dateArg(2027, 1, 31)} << QStringList();
            // Without a project the call still succeeds and answers an empty table.
            backendRow(backend, "no project")
                << QCborArray{kAna, QString(), QString(), dateArg(QDateTime())} << QStringList();
        }
    }
    void projectItems() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QStringList, items);
        ServerFixture server(backend);
        // The temporary client lives until the end of this statement, which is enough because the
        // call is synchronous. PLAIN holds no right, so a success also shows that the call needs
        // none.
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetAtivProj"), args);
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsAtivProj());
        QCOMPARE(table.column(QStringLiteral("CDSEQCRONPRJ")), items);
        // An empty table has no row 0 to read. Every other case lists item 00001 first, so the
        // same name and percentage hold for all of them.
        if (!items.isEmpty()) {
            QCOMPARE(table.text(0, QStringLiteral("DSITCRONOPRJ")), QStringLiteral("Levantamento"));
            QCOMPARE(table.value(0, QStringLiteral("VRPERCONCPRJ")).toDouble(), 25.0);
        }
    }

    // E, D, F, C, N: in the order of their start; a description of their own, else their item's or
    // general activity's name.
    void csaActivities_data() { addBackendRows(); }
    void csaActivities() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        csa::CallReply reply = client->call(QStringLiteral("GetAtivCSA"), anaCsaArgs());
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsAtivCSA());
        // Covers both sources of the text: the first activity shows the name of its project item,
        // the second a description of its own.
        QCOMPARE(table.column(QStringLiteral("DSATIVCSA")),
                 (QStringList{QStringLiteral("Levantamento"), QStringLiteral("Almoço com o cliente")}));
        QCOMPARE(table.column(QStringLiteral("DTHRINIAPROCSA")),
                 (QStringList{QStringLiteral("08/12/2026 08:00"), QStringLiteral("08/12/2026 12:00")}));
        QCOMPARE(table.column(QStringLiteral("IDCSAFATURADA")),
                 (QStringList{QStringLiteral("S"), QStringLiteral("N")}));
        // Read with CDSEQCRONPRJ below: each activity has exactly one origin, so the project
        // activity has no kind and the general one has no item.
        QCOMPARE(table.column(QStringLiteral("IDATIVGERALCSA")),
                 (QStringList{QString(), QStringLiteral("A")}));
        QCOMPARE(table.column(QStringLiteral("CDSEQCRONPRJ")),
                 (QStringList{QStringLiteral("00001"), QString()}));
        QCOMPARE(table.column(QStringLiteral("NRSERVPREST")), (QStringList{kFirst, kFirst}));

        // ANA has a CSA on the 9th too, but without activities. The answer is an empty table and
        // not a refusal, and nothing of the 8th leaks into it.
        reply = client->call(QStringLiteral("GetAtivCSA"),
                             {kCompany, dateArg(2026, 12, 9), kAna, kHorizonte, kFirst});
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).size(), 0);
    }

    // E, F, C, N, D, ref start: the employee's activities whose span holds the start, both ends included.
    void conflictsAtStart_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("conflicts");
        // A conflict is recognised by the start of the stored activity, here the one from 08:00 to
        // 10:00.
        const QStringList morning{QStringLiteral("08/12/2026 08:00")};
        for (const QString& backend : backendNames()) {
            backendRow(backend, "inside") << kAna << kFirst << onThe8th(9) << morning;
            backendRow(backend, "on the start") << kAna << kFirst << onThe8th(8) << morning;
            // 10:00 still meets the activity that ends then, while 10:01 in the next case is free.
            backendRow(backend, "on the end") << kAna << kFirst << onThe8th(10) << morning;
            backendRow(backend, "a minute after") << kAna << kFirst << onThe8th(10, 1) << QStringList();
            backendRow(backend, "lunch")
                << kAna << kFirst << onThe8th(12, 30) << QStringList{QStringLiteral("08/12/2026 12:00")};
            // The number names the CSA being edited, not the one searched: 09:00 is taken for the
            // employee whichever CSA asks.
            backendRow(backend, "from another CSA of the employee")
                << kAna << QStringLiteral("00002") << onThe8th(9) << morning;
            backendRow(backend, "other employee") << kBruno << kFirst << onThe8th(9) << QStringList();
            // A null start finds nothing and is not refused.
            backendRow(backend, "no start") << kAna << kFirst << QDateTime() << QStringList();
        }
    }
    void conflictsAtStart() {
        FETCH_BACKEND(backend);
        QFETCH(QString, employee);
        QFETCH(QString, number);
        QFETCH(QDateTime, start);
        QFETCH(QStringList, conflicts);
        ServerFixture server(backend);
        // Here the number comes before the date, and the start to check is last.
        const QCborArray args{kCompany, employee, kHorizonte, number, dateArg(2026, 12, 8), dateArg(start)};
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("GetVdAtiv"), args);
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).fields(), csa::layouts::cdsVdAtiv());
        QCOMPARE(Table(reply.result).column(QStringLiteral("DTHRINIAPROCSA")), conflicts);
        // The start is a reference parameter, so the reply carries values back; they must equal
        // what was sent, the null start included.
        QCOMPARE(reply.refs, args);
    }

    // A pending CSA with activities becomes confirmed and answers with them; a second confirmation is
    // refused.
    void confirmPendingCsa_data() { addBackendRows(); }
    void confirmPendingCsa() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const QCborArray args{kCompany, kAna, kHorizonte, dateArg(2026, 12, 8), kFirst};
        const csa::CallReply reply = client->call(QStringLiteral("SetConfirmaCSA"), args);
        QVERIFY_OK(reply);
        const Table activities(reply.result);
        QCOMPARE(activities.fields(), csa::layouts::cdsAtivCSA());
        QCOMPARE(activities.size(), 2);
        // %1 takes a column name, which cannot be bound as a value. The three checks below read
        // the situation, the operator and the version of the same CSA.
        const QString sql = QStringLiteral(
            "SELECT %1 FROM SERVPREST WHERE CDFUNC = ? AND DTSERVPREST = '2026-12-08T00:00:00.000'");
        QCOMPARE(stored(server.db(), sql.arg(QStringLiteral("IDSITSERVPREST")), {kAna}).toString(),
                 QStringLiteral("C"));
        // The operator is not among the arguments; the server takes it from the session that
        // signed on.
        QCOMPARE(stored(server.db(), sql.arg(QStringLiteral("CDOPERALTERCSA")), {kAna}).toString(), kPlain);
        QCOMPARE(stored(server.db(), sql.arg(QStringLiteral("NRVERSAOCSA")), {kAna}).toInt(), 2);

        // The arguments are unchanged, so only the new situation of the CSA can cause this
        // refusal.
        const csa::CallReply again = client->call(QStringLiteral("SetConfirmaCSA"), args);
        QVERIFY_REFUSED(again, "refused");
        QCOMPARE(again.errorMessage, QStringLiteral("Somente uma CSA pendente pode ser confirmada."));
    }

    // Two outcomes leave the CSA as it was: an empty refusal text marks a call that succeeds
    // without confirming anything, any other text is the message of a refused call.
    void confirmationWithoutEffect_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QString>("refusal");
        for (const QString& backend : backendNames()) {
            // BRUNO's CSA has nothing to confirm, so the call answers an empty table and the CSA
            // stays pending.
            backendRow(backend, "pending without activities")
                << QCborArray{kCompany, kBruno, kHorizonte, dateArg(2026, 12, 8), kFirst} << QString();
            // The date selects the CSA: the 9th is confirmed, 20 November is closed, and the 7th
            // has none, which gets a message of its own.
            backendRow(backend, "confirmed")
                << QCborArray{kCompany, kAna, kHorizonte, dateArg(2026, 12, 9), kFirst}
                << QStringLiteral("Somente uma CSA pendente pode ser confirmada.");
            backendRow(backend, "closed")
                << QCborArray{kCompany, kAna, kHorizonte, dateArg(2026, 11, 20), kFirst}
                << QStringLiteral("Somente uma CSA pendente pode ser confirmada.");
            backendRow(backend, "unknown")
                << QCborArray{kCompany, kAna, kHorizonte, dateArg(2026, 12, 7), kFirst}
                << QStringLiteral("CSA não encontrada. Atualize a lista e tente novamente.");
        }
    }
    void confirmationWithoutEffect() {
        FETCH_BACKEND(backend);
        QFETCH(QCborArray, args);
        QFETCH(QString, refusal);
        ServerFixture server(backend);
        // Counts pending CSAs still at version 1, so both a changed situation and a raised version
        // would lower it. Comparing before and after keeps the test independent of how many the
        // fixture holds.
        const QString situations =
            QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE IDSITSERVPREST = 'P' AND NRVERSAOCSA = 1");
        const qint64 pending = stored(server.db(), situations).toLongLong();
        const csa::CallReply reply = server.client(kPlain)->call(QStringLiteral("SetConfirmaCSA"), args);
        if (refusal.isEmpty()) {
            QVERIFY_OK(reply);
            QCOMPARE(Table(reply.result).fields(), csa::layouts::cdsAtivCSA());
            QCOMPARE(Table(reply.result).size(), 0);
        } else {
            QVERIFY(!reply.ok);
            QCOMPARE(reply.errorMessage, refusal);
        }
        QCOMPARE(stored(server.db(), situations).toLongLong(), pending);
    }

    // New activities are stored with the billed flag and kind of their origin.
    void storeNewActivities_data() { addBackendRows(); }
    void storeNewActivities() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        ChangeBuilder changes(csa::layouts::cdsAtivCSA());
        // The spans sit on the limits of what is accepted. The second starts at 15:01 because
        // 15:00, the end of the first, would already overlap. The third ends at 00:00 on the 10th,
        // the last moment allowed for a service date of the 8th.
        changes.insert(projectActivity(onThe8th(14), onThe8th(15)))
            .insert(generalActivity(onThe8th(15, 1), onThe8th(16)))
            .insert(generalActivity(at(2026, 12, 9, 23, 0), at(2026, 12, 10), QStringLiteral("0001")));
        const csa::CallReply reply = client->call(QStringLiteral("SetAtivCSA"), {changes.argument()});
        QVERIFY_OK(reply);
        // A successful change returns no packet, so the stored rows have to be read separately.
        QVERIFY(reply.result.isNull());

        // The key of the 8th also finds the activity that starts on the 9th, since it is stored
        // under the service date and not under its start.
        const csa::CallReply read = client->call(QStringLiteral("GetAtivCSA"), anaCsaArgs());
        QVERIFY_OK(read);
        const Table table(read.result);
        QCOMPARE(table.column(QStringLiteral("DSATIVCSA")),
                 (QStringList{QStringLiteral("Levantamento"), QStringLiteral("Almoço com o cliente"),
                              QStringLiteral("Levantamento"), QStringLiteral("Reunião"),
                              QStringLiteral("Almoço")}));
        // The third value shows that the flag in the packet does not count: projectActivity sends
        // "N", yet the activity is read back as "S". The general activities send no flag and get
        // "S" for code 0002 and "N" for 0001.
        QCOMPARE(table.column(QStringLiteral("IDCSAFATURADA")),
                 (QStringList{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"),
                              QStringLiteral("S"), QStringLiteral("N")}));
        QCOMPARE(table.column(QStringLiteral("IDATIVGERALCSA")),
                 (QStringList{QString(), QStringLiteral("A"), QString(), QStringLiteral("O"),
                              QStringLiteral("A")}));
        // Row 2 is the new project activity: the rows come in order of start, and 14:00 follows
        // the two of the fixture.
        QCOMPARE(table.value(2, QStringLiteral("VRPERCCONCL")).toDouble(), 50.0);
    }

    // Deletions go first, so an activity can be replaced within one packet; a deletion of an activity
    // that is no longer stored as read is a conflict and applies nothing.
    void deleteAndReplace_data() { addBackendRows(); }
    void deleteAndReplace() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const csa::CallReply read = client->call(QStringLiteral("GetAtivCSA"), anaCsaArgs());
        QVERIFY_OK(read);
        const Table table(read.result);

        // Row 1 is the lunch from 12:00 to 13:00. Its replacement from 12:00 to 12:45 overlaps it,
        // so the packet can only pass if the deletion is applied before the insertion is checked.
        ChangeBuilder replace(table.fields());
        replace.remove(table.rows().at(1))
            .insert(generalActivity(onThe8th(12), onThe8th(12, 45), QStringLiteral("0001")));
        QVERIFY_OK(client->call(QStringLiteral("SetAtivCSA"), {replace.argument()}));
        // Code and end together single out the replacement; timestampValue gives the end in the
        // form the database compares with.
        QCOMPARE(
            stored(server.db(),
                   QStringLiteral(
                       "SELECT COUNT(*) FROM ATIVCSA WHERE CDATIVGERALCSA = '0001' AND DTHRFIMAPROCSA = ?"),
                   {csa::serverdb::timestampValue(onThe8th(12, 45))})
                .toInt(),
            1);
        QCOMPARE(anaActivities(server.db()), 2);

        // The table still holds the first read, where the lunch ends at 13:00. An activity
        // starting at 12:00 is stored again, but it ends at 12:45, so the row to delete no longer
        // matches.
        ChangeBuilder stale(table.fields());
        // The insertion from 17:00 to 18:00 would be valid by itself, so a count still at two
        // proves that the conflict undid the whole packet.
        stale.insert(generalActivity(onThe8th(17), onThe8th(18))).remove(table.rows().at(1));
        const csa::CallReply refused = client->call(QStringLiteral("SetAtivCSA"), {stale.argument()});
        QVERIFY_REFUSED(refused, "conflict");
        QCOMPARE(
            refused.errorMessage,
            QStringLiteral("O registro foi alterado por outro usuário. Atualize a lista e tente novamente."));
        QCOMPARE(anaActivities(server.db()), 2);
    }

    // Each packet starts with a valid activity, so a refusal also shows that nothing of it was stored.
    void refusedActivities_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QVariantMap>("activity");
        QTest::addColumn<QString>("message");
        const QString order = QStringLiteral("O fim da atividade deve ser posterior ao seu início.");
        const QString range =
            QStringLiteral("A atividade deve ficar entre a data de serviço e o fim do dia seguinte.");
        const QString overlap = QStringLiteral("Já existe uma atividade cadastrada para esse horário.");
        const QString origin =
            QStringLiteral("A atividade deve ser de um item do projeto ou uma atividade geral.");
        // Both origins at once: a project item with a general activity's code added. The next map
        // has neither, and both use the free hour from 18:00 so that only the origin is at issue.
        QVariantMap both = projectActivity(onThe8th(18), onThe8th(19));
        both.insert(QStringLiteral("CDATIVGERALCSA"), QStringLiteral("0001"));
        QVariantMap neither = activityOf(kAna, onThe8th(18), onThe8th(19));
        for (const QString& backend : backendNames()) {
            backendRow(backend, "end before start") << generalActivity(onThe8th(19), onThe8th(18)) << order;
            // An activity must last some time, so equal ends are refused like reversed ones, and a
            // missing end gets the same message.
            backendRow(backend, "end on start") << generalActivity(onThe8th(19), onThe8th(19)) << order;
            backendRow(backend, "no end") << generalActivity(onThe8th(19), QDateTime()) << order;
            backendRow(backend, "before the service date")
                << generalActivity(at(2026, 12, 7, 23, 0), at(2026, 12, 7, 23, 30)) << range;
            // Ends at 00:01 on the 10th, one minute beyond the limit that storeNewActivities
            // reaches.
            backendRow(backend, "past the next day")
                << generalActivity(at(2026, 12, 9, 23, 0), at(2026, 12, 10, 0, 1)) << range;
            backendRow(backend, "inside another") << generalActivity(onThe8th(9), onThe8th(9, 30)) << overlap;
            // Touching counts as overlapping: 10:00 is the end of the stored morning activity, and
            // in the next case 08:00 is its start.
            backendRow(backend, "starting on another's end")
                << generalActivity(onThe8th(10), onThe8th(11)) << overlap;
            backendRow(backend, "ending on another's start")
                << generalActivity(onThe8th(7), onThe8th(8)) << overlap;
            // Neither 11:00 nor 14:00 lies within the lunch from 12:00 to 13:00, so testing only
            // the new activity's ends against stored spans would miss this.
            backendRow(backend, "enclosing another")
                << generalActivity(onThe8th(11), onThe8th(14)) << overlap;
            // Meets no stored activity, only the one ending at 20:30 that the test puts first in
            // the same packet: activities are checked against each other as well.
            backendRow(backend, "meeting the packet's own")
                << generalActivity(onThe8th(20, 30), onThe8th(21)) << overlap;
            backendRow(backend, "item of another employee")
                << projectActivity(onThe8th(18), onThe8th(19), QStringLiteral("PRJ2"))
                << QStringLiteral("Item de cronograma do projeto não cadastrado para o funcionário.");
            backendRow(backend, "unknown general activity")
                << generalActivity(onThe8th(18), onThe8th(19), QStringLiteral("0009"))
                << QStringLiteral("Atividade geral não cadastrada.");
            backendRow(backend, "both origins") << both << origin;
            backendRow(backend, "no origin") << neither << origin;
            backendRow(backend, "percentage above 100")
                << projectActivity(onThe8th(18), onThe8th(19), QStringLiteral("PRJ1"), 150)
                << QStringLiteral("Valor do percentual deve estar entre 0 e 100.");
        }
    }
    void refusedActivities() {
        FETCH_BACKEND(backend);
        QFETCH(QVariantMap, activity);
        QFETCH(QString, message);
        ServerFixture server(backend);
        ChangeBuilder changes(csa::layouts::cdsAtivCSA());
        // The span from 20:00 to 20:30 is clear of both stored activities, so the refusal can only
        // come from the row's activity.
        changes.insert(generalActivity(onThe8th(20), onThe8th(20, 30))).insert(activity);
        const csa::CallReply reply =
            server.client(kPlain)->call(QStringLiteral("SetAtivCSA"), {changes.argument()});
        QVERIFY_REFUSED(reply, "refused");
        QCOMPARE(reply.errorMessage, message);
        // Still the two of the fixture; a third would be the valid activity stored in spite of the
        // refusal.
        QCOMPARE(anaActivities(server.db()), 2);
    }

    // The rows name the packet by a word instead of carrying it, because the modification needs an
    // activity read from the running server. The test slot builds the packet from the word.
    void refusedPackets_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("message");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "CSA not pending")
                << QStringLiteral("confirmed")
                << QStringLiteral("Atividades só podem ser alteradas em uma CSA pendente.");
            backendRow(backend, "modified activity")
                << QStringLiteral("modify")
                << QStringLiteral("Uma atividade não pode ser alterada: exclua-a e inclua-a novamente.");
            backendRow(backend, "two CSAs")
                << QStringLiteral("two")
                << QStringLiteral("As atividades do pacote devem ser todas da mesma CSA.");
        }
    }
    void refusedPackets() {
        FETCH_BACKEND(backend);
        QFETCH(QString, packet);
        QFETCH(QString, message);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const csa::CallReply read = client->call(QStringLiteral("GetAtivCSA"), anaCsaArgs());
        QVERIFY_OK(read);
        const Table table(read.result);
        ChangeBuilder changes(csa::layouts::cdsAtivCSA());
        if (packet == QLatin1String("confirmed")) {
            // The service date is moved to the 9th along with the span; left at the 8th, the
            // activity would belong to the pending CSA and be accepted.
            QVariantMap later = generalActivity(at(2026, 12, 9, 8, 0), at(2026, 12, 9, 9, 0));
            later.insert(QStringLiteral("DTSERVPREST"), at(2026, 12, 9));
            changes.insert(later);
        } else if (packet == QLatin1String("modify")) {
            // Lunch extended to 13:30 would meet no other activity, so the refusal is for
            // modifying at all and not for the new end.
            changes.modify(table.rows().at(1), {{QStringLiteral("DTHRFIMAPROCSA"), onThe8th(13, 30)}});
        } else {
            // BRUNO's CSA of the 8th is pending as well, and the two spans do not touch. Each
            // insertion could stand in a packet of its own; only their being together is refused.
            QVariantMap bruno = generalActivity(onThe8th(18), onThe8th(19));
            bruno.insert(QStringLiteral("CDFUNC"), kBruno);
            changes.insert(generalActivity(onThe8th(17), onThe8th(17, 30))).insert(bruno);
        }
        const csa::CallReply reply = client->call(QStringLiteral("SetAtivCSA"), {changes.argument()});
        QVERIFY_REFUSED(reply, "refused");
        QCOMPARE(reply.errorMessage, message);
        // Counts the activities of all employees, since one of the packets also carries an
        // activity of BRUNO.
        QCOMPARE(count(server.db(), QStringLiteral("ATIVCSA")), 2);
    }
};

// Provides a main with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestActivities)
#include "tst_activities.moc"
