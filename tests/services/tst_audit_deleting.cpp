/*
 * Presses the delete command of the audit window against a scripted server, then checks prompts,
 * server calls, record sets and the busy indicator. Each test builds an AuditWindow, which loads
 * the list and forgets the traffic of its own set-up, then brings the window into the wanted
 * state, presses and compares. Calls made while that state is prepared must be cleared before the
 * press wherever call lists are compared afterwards. The same button serves two deletions, of a
 * CSA or of an activity, and the data rows fix which one the focus and the operator lead to.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/recordset.h"
#include "csa/forms/page_control.h"
#include "csa/lib/guard.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/widgets/tdbgrid.h"
#include "tst_audit_fixture.h"

#include <QTest>
#include <QToolButton>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;
using audit::SentChange;

namespace {

const QString kNoRight = QStringLiteral("Operador não tem permissão para excluir csa.");
const QString kQuestion = QStringLiteral("Confirma exclusão?");

// The values stand for whole sets of checks in deleteRules: prompt, calls sent, rows left.
enum class Outcome { Refused, DeletesActivity, DeletesCsa };
// Where the keyboard focus stands when the button is pressed. List is used when the activities
// page is never opened.
enum class Focus { List, Activities, ProjectItems };

// Names just the employee, which equals the default; the other key fields come from
// servPresPacket, so the number is "00001" and the client "C1".
const Csa kFirst{{"CDFUNC", "0000000001"}};
// Differs from kFirst in CDFUNC, the field by which the tests tell which CSA is current.
const Csa kSecond{{"CDFUNC", "0000000002"}, {"NRSERVPREST", "00002"}};

// Two activities of the first CSA, as GetAtivCSA answers them.
DataPacket activities() {
    // Each activity lasts one hour on the service date: "Análise" from 8 to 9, "Testes" from 10 to
    // 11. The order matters, because the tests expect "Testes" to be the last row.
    QList<QVariantMap> rows;
    // std::pair deduces const char* for both texts, whatever their length, so the two elements
    // share one type and the braced list can be iterated.
    for (const auto& [description, hour] : {std::pair{"Análise", 8}, std::pair{"Testes", 10}})
        rows << QVariantMap{{"DSATIVCSA", QString::fromUtf8(description)},
                            {"DTHRINIAPROCSA", audit::serviceDate().addSecs(hour * 3600)},
                            {"DTHRFIMAPROCSA", audit::serviceDate().addSecs((hour + 1) * 3600)},
                            {"CDEMPRESA", "01"},
                            {"CDFUNC", "0000000001"},
                            {"CDCLIENTE", "C1"},
                            {"DTSERVPREST", audit::serviceDate()},
                            {"NRSERVPREST", "00001"},
                            {"CDATIVGERALCSA", "0002"},
                            {"IDCSAFATURADA", "S"}};
    return test::packetOf(layouts::cdsAtivCSA(), rows);
}

// Opens the activities page and puts the focus where the test wants it. Needs a server that
// already answers GetAtivCSA with the two rows of activities(). A failed QCOMPARE returns from
// this helper alone; the calling test is marked failed but runs on.
void showActivities(AuditWindow& fixture, Focus focus) {
    TfrmContServAss& window = fixture.window();
    window.mnuAtividades->trigger();
    QCOMPARE(window.pgcPadrao->activePage(), window.tshAtiv);
    QCOMPARE(window.cdsAtivCSA->recordCount(), 2);
    // Makes "Testes" current, so that a deletion that took the first row instead of the current
    // one would show.
    window.cdsAtivCSA->last();
    if (focus == Focus::Activities)
        window.dbgAtiv->setFocus();
    else if (focus == Focus::ProjectItems)
        window.dbgAtivProj->setFocus();
}

} // namespace

// Lets QTest carry the enums in data columns. The macro has to stand outside the anonymous
// namespace and after the enums it names.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Focus)

class TestAuditDeleting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this after each data row, when the AuditWindow of that row, a local of the test
    // function, is already destroyed.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // Without "ACSA" only an activity can be deleted, from the activities list of its page.
    void deleteRules_data() {
        // Two operators in three places. With activitiesPage false showActivities is not called,
        // so the focus column has no effect in those rows.
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<bool>("activitiesPage");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("auditor, list") << audit::kAuditor << false << Focus::List << Outcome::Refused;
        QTest::newRow("auditor, activities list")
            << audit::kAuditor << true << Focus::Activities << Outcome::DeletesActivity;
        QTest::newRow("auditor, project items")
            << audit::kAuditor << true << Focus::ProjectItems << Outcome::Refused;
        QTest::newRow("manager, list") << audit::kManager << false << Focus::List << Outcome::DeletesCsa;
        QTest::newRow("manager, activities list")
            << audit::kManager << true << Focus::Activities << Outcome::DeletesActivity;
        QTest::newRow("manager, project items")
            << audit::kManager << true << Focus::ProjectItems << Outcome::DeletesCsa;
    }

    // Puts the window in the state of the row, presses the button once and compares every trace of
    // it. The expected counts rest on two rows in each list beforehand: a deleted activity leaves
    // 1 of 2, a deleted CSA leaves the single row that the server then answers.
    void deleteRules() {
        QFETCH(QString, operatorCode);
        QFETCH(bool, activitiesPage);
        QFETCH(Focus, focus);
        QFETCH(Outcome, outcome);
        AuditWindow fixture(operatorCode, {kFirst, kSecond});
        TfrmContServAss& window = fixture.window();
        // Has to come before showActivities, since the fixture's own default answer holds no
        // activity and the count of 2 would fail.
        fixture.server.setDefault(QStringLiteral("GetAtivCSA"), test::ScriptedAnswer::packet(activities()));
        if (activitiesPage)
            showActivities(fixture, focus);
        // From here the server holds the second CSA alone. A list that still has two rows was
        // therefore not read again, and one with a single row was.
        fixture.serverList({kSecond});
        // Forgets the calls made by opening the page. The answers set above must outlive this, as
        // the expected row counts depend on them.
        fixture.server.clear();
        fixture.busyDuring.clear();
        fixture.clickCommand(fixture.window().sbtExcluir);

        // Despite its name the list also holds two reads, of the description and of the CSA list,
        // so the comparison fixes their place around the write.
        const QStringList writes =
            fixture.methodsAmong({"GetDescServPres", "SetServPres", "SetAtivCSA", "GetServPres"});
        switch (outcome) {
        case Outcome::Refused:
            // The extra parentheses keep the preprocessor from splitting the braced list at its
            // commas.
            QCOMPARE(fixture.prompts.entries(),
                     (QList<RecordingPrompter::Entry>{{PromptKind::Error, kNoRight, Buttons::Ok}}));
            QVERIFY(writes.isEmpty());
            QCOMPARE(fixture.list().recordCount(), 2);
            // Activities are loaded when their page is shown; without it the set is empty although
            // the server would answer two rows.
            QCOMPARE(window.cdsAtivCSA->recordCount(), activitiesPage ? 2 : 0);
            break;
        case Outcome::DeletesActivity: {
            QCOMPARE(fixture.prompts.entries(),
                     (QList<RecordingPrompter::Entry>{{PromptKind::Question, kQuestion, Buttons::YesNo}}));
            // One call and no GetServPres: deleting an activity does not read the CSA list again.
            QCOMPARE(writes, QStringList{"SetAtivCSA"});
            const QList<SentChange> sent = fixture.sentChanges(QStringLiteral("SetAtivCSA"));
            // A mismatch leaves the test here, so sent[0] is not read from an empty list.
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0].kind, RowChange::Kind::Delete);
            QCOMPARE(sent[0].original.value(QStringLiteral("DSATIVCSA")).toString(),
                     QStringLiteral("Testes"));
            // The row is gone locally and no change is left pending once the server has accepted
            // the deletion.
            QCOMPARE(window.cdsAtivCSA->recordCount(), 1);
            QCOMPARE(window.cdsAtivCSA->changeCount(), 0);
            // A single entry means one call, made while the indicator was on with the writing
            // kind.
            QCOMPARE(fixture.busyDuring.value(QStringLiteral("SetAtivCSA")), QList<int>{BusyWriting});
            QCOMPARE(fixture.list().recordCount(), 2);
            break;
        }
        case Outcome::DeletesCsa: {
            QCOMPARE(fixture.prompts.entries(),
                     (QList<RecordingPrompter::Entry>{{PromptKind::Question, kQuestion, Buttons::YesNo}}));
            // The order is part of the contract: the description is read first, then the deletion
            // is stored, then the list is read again.
            QCOMPARE(writes, (QStringList{"GetDescServPres", "SetServPres", "GetServPres"}));
            const QVariantList read = fixture.server.callsTo(QStringLiteral("GetDescServPres")).first().args;
            // The key of the CSA goes out as client, number, date, company, employee; these are
            // the default values of the fixture, which kFirst does not alter.
            QCOMPARE(read, (QVariantList{"C1", "00001", audit::serviceDate(), "01", "0000000001"}));
            const QList<SentChange> sent = fixture.sentChanges(QStringLiteral("SetServPres"));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0].kind, RowChange::Kind::Delete);
            QCOMPARE(sent[0].original.value(QStringLiteral("CDFUNC")).toString(),
                     QStringLiteral("0000000001"));
            // The change packet decoded above is the sole argument of the call.
            QCOMPARE(fixture.server.callsTo(QStringLiteral("SetServPres")).first().args.size(), 1);
            QCOMPARE(fixture.busyDuring.value(QStringLiteral("GetDescServPres")), QList<int>{BusyReading});
            QCOMPARE(fixture.busyDuring.value(QStringLiteral("SetServPres")), QList<int>{BusyWriting});
            // The fixture does not clear cacheRefreshes after its set-up, so this also requires
            // that opening and loading the window refreshed nothing.
            QCOMPARE(fixture.cacheRefreshes, QStringList{"SERVPREST"});
            QCOMPARE(fixture.list().recordCount(), 1);
            QCOMPARE(fixture.list().changeCount(), 0);
            // With the first CSA gone the remaining one is current.
            QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000002"));
            break;
        }
        }
        // Holds for each outcome, the refused one included.
        QVERIFY(!BusyIndicator::isOn());
    }

    // No deletes nothing, of either kind.
    void answeredNo_data() {
        QTest::addColumn<bool>("activity");
        QTest::newRow("CSA") << false;
        QTest::newRow("activity") << true;
    }

    // Runs as the manager, who may delete both kinds, so that the answer alone stops the deletion.
    void answeredNo() {
        QFETCH(bool, activity);
        AuditWindow fixture(audit::kManager, {kFirst, kSecond});
        fixture.server.setDefault(QStringLiteral("GetAtivCSA"), test::ScriptedAnswer::packet(activities()));
        if (activity)
            showActivities(fixture, Focus::Activities);
        fixture.server.clear();
        // Has to be scripted: deleteRules queues no answer and its deletions go through.
        fixture.prompts.scriptAnswers({Answer::No});
        fixture.clickCommand(fixture.window().sbtExcluir);
        QCOMPARE(fixture.prompts.texts(), QStringList{kQuestion});
        // Not even the description is read, so the question comes before any of these calls.
        QVERIFY(
            fixture.methodsAmong({"GetDescServPres", "SetServPres", "SetAtivCSA", "GetServPres"}).isEmpty());
        QCOMPARE(fixture.list().recordCount(), 2);
        QCOMPARE(fixture.window().cdsAtivCSA->recordCount(), activity ? 2 : 0);
    }

    // While the description is being edited the deletion stops without a word.
    void descriptionBeingEdited() {
        AuditWindow fixture(audit::kChief, {kFirst, kSecond});
        TfrmContServAss& window = fixture.window();
        window.mnuDescricao->trigger();
        window.cdsDescServPres->edit();
        fixture.server.clear();
        // Calls the handler directly, so neither the enabled check of clickCommand nor a mouse
        // press takes part.
        guard([&] { window.sbtExcluirClick(); });
        // The question is still asked; the stop comes after it and adds no text of its own.
        QCOMPARE(fixture.prompts.texts(), QStringList{kQuestion});
        QVERIFY(fixture.methodsAmong({"GetDescServPres", "SetServPres", "GetServPres"}).isEmpty());
        QCOMPARE(fixture.list().recordCount(), 2);
        // The edit in progress survives the attempt.
        QCOMPARE(window.cdsDescServPres->state(), RecordSet::State::Edit);
    }

    // A failure before or while the deletion is stored leaves the CSA in the list, current, and says why.
    void failedDeletionKeepsTheCsa_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::newRow("description not read") << "GetDescServPres"
                                              << "Falha ao ler a descrição.";
        QTest::newRow("deletion refused") << "SetServPres"
                                          << "CSA com CHT gerada não pode ser excluída.";
    }

    // Makes one of the two calls fail and checks that the list ends as it began. A failed read
    // must prevent the write, giving 0 calls of SetServPres; a refused write gives 1.
    void failedDeletionKeepsTheCsa() {
        QFETCH(QString, method);
        QFETCH(QString, message);
        AuditWindow fixture(audit::kManager, {kFirst, kSecond});
        fixture.server.fail(method, message);
        fixture.clickCommand(fixture.window().sbtExcluir);
        // The server's message reaches the operator unaltered, after the question.
        QCOMPARE(fixture.prompts.texts(), (QStringList{kQuestion, message}));
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(fixture.list().recordCount(), 2);
        // The deletion does not stay behind as a pending change that a later save would send.
        QCOMPARE(fixture.list().changeCount(), 0);
        QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000001"));
        QCOMPARE(fixture.server.callsTo(QStringLiteral("SetServPres")).size(),
                 method == "SetServPres" ? 1 : 0);
        QVERIFY(fixture.server.callsTo(QStringLiteral("GetServPres")).isEmpty());
        // The cache is refreshed on success alone.
        QVERIFY(fixture.cacheRefreshes.isEmpty());
        QVERIFY(!BusyIndicator::isOn());
    }

    // An activity the server refuses to delete comes back, current again.
    void failedActivityDeletionBringsItBack() {
        AuditWindow fixture(audit::kAuditor, {kFirst});
        fixture.server.setDefault(QStringLiteral("GetAtivCSA"), test::ScriptedAnswer::packet(activities()));
        showActivities(fixture, Focus::Activities);
        const QString refusal = QStringLiteral("Somente uma CSA pendente pode ter atividades alteradas.");
        fixture.server.fail(QStringLiteral("SetAtivCSA"), refusal);
        fixture.clickCommand(fixture.window().sbtExcluir);
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{refusal});
        RecordSet& activityList = *fixture.window().cdsAtivCSA;
        // The count shows the row is back; the field below shows that the current row is again the
        // last one, "Testes", and not the first.
        QCOMPARE(activityList.recordCount(), 2);
        QCOMPARE(activityList.changeCount(), 0);
        QCOMPARE(activityList.field(QStringLiteral("DSATIVCSA")).asString(), QStringLiteral("Testes"));
        QVERIFY(!BusyIndicator::isOn());
    }
};

// Supplies main and the application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestAuditDeleting)
#include "tst_audit_deleting.moc"
