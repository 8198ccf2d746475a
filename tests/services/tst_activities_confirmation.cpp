/*
 * Drives the confirmation of a CSA through the real window and checks what it shows, what it asks
 * of the server and when the busy indicator is on. Apart from commands(), a test builds a
 * WindowFixture, calls prepare(), queues answers or a failure by server method name, sends the
 * command and then checks the recorded prompts, the calls and the window's record sets. prepare()
 * has to come before the command, because it enables it and forgets the calls made while setting
 * up.
 */
#include "activity_fixture.h"
#include "csa/contracts/layouts.h"
#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/testsupport/modal.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace activitytest;

namespace {

// Records whether the busy indicator was on while each information was shown.
class BusyAwarePrompter : public RecordingPrompter {
public:
    // Reads the indicator before handing the text on, so each value belongs to the moment of the
    // call; the base class still records the entry that entries() returns.
    void information(const QString& text) override {
        busyWhileShown << BusyIndicator::isOn();
        RecordingPrompter::information(text);
    }
    QList<bool> busyWhileShown;
};

enum class Trigger { Button, Menu, Shortcut };

// The window shown and active, the confirmation available (its availability is the state routine's).
void prepare(WindowFixture& fixture) {
    TfrmContServAss& window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.mnuConfirmarCSA->setEnabled(true);
    // Only the menu entry was enabled above, yet the button must be usable too: a click on a
    // disabled button does nothing, and the test would fail later with a less telling message.
    QVERIFY(window.sbtOK->isEnabled());
    fixture.server.clear();
}

void confirmBy(TfrmContServAss& window, Trigger trigger) {
    switch (trigger) {
    case Trigger::Button:
        QTest::mouseClick(window.sbtOK, Qt::LeftButton);
        break;
    case Trigger::Menu:
        window.mnuConfirmarCSA->trigger();
        break;
    case Trigger::Shortcut:
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        break;
    }
}

} // namespace

// Lets the enum be a QTest data column. The macro specializes a Qt template, so it has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Trigger)

class TestActivitiesConfirmation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every data row too, so a window left open fails the row that left it.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    void commands() {
        WindowFixture fixture;
        QCOMPARE(fixture.window.sbtOK->toolTip(), QStringLiteral("Confirmar CSA"));
        QCOMPARE(fixture.window.mnuConfirmarCSA->text(), QStringLiteral("Confirmar CSA"));
        QCOMPARE(fixture.window.mnuConfirmarCSA->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    }

    // Shared by the data functions of the two tests below. QTest does not run a slot ending in
    // _data as a test of its own.
    void triggers_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("button") << Trigger::Button;
        QTest::newRow("menu entry") << Trigger::Menu;
        QTest::newRow("Ctrl+A") << Trigger::Shortcut;
    }

    // Confirmed: the message while the indicator is still on, then the list read again.
    void confirmedCsaRefreshesTheList_data() { triggers_data(); }

    void confirmedCsaRefreshesTheList() {
        QFETCH(Trigger, trigger);
        WindowFixture fixture;
        // Nothing hands it to the window: being built after the fixture is enough for it to
        // receive the messages, so they are read from here and not from fixture.prompts.
        BusyAwarePrompter prompts;
        prepare(fixture);
        fixture.server.answer(QStringLiteral("SetConfirmaCSA"),
                              packetOf(layouts::cdsAtivCSA(), {activityRow(at(10, 8), at(10, 9))}));
        // The situation C comes only with this second answer, so the check on IDSITSERVPREST below
        // passes only if the list was read again.
        fixture.server.answer(QStringLiteral("GetServPres"),
                              packetOf(layouts::cdsServPres(), {csaRow(QStringLiteral("C"))}));
        confirmBy(fixture.window, trigger);
        QCOMPARE(prompts.entries(),
                 (QList<RecordingPrompter::Entry>{
                     {PromptKind::Information, QStringLiteral("CSA confirmada com sucesso.")}}));
        QCOMPARE(prompts.busyWhileShown, QList<bool>{true});
        QCOMPARE(fixture.server.methodNames(), (QStringList{"SetConfirmaCSA", "GetServPres"}));
        QCOMPARE(fixture.server.callsTo(QStringLiteral("SetConfirmaCSA")).first().args,
                 (QVariantList{kCompany, kEmployee, kClient, serviceDate(), kNumber}));
        QCOMPARE(fixture.busy.kinds().value(0), int(BusyWriting));
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(fixture.window.cdsServPres->field(QStringLiteral("IDSITSERVPREST")).asString(),
                 QStringLiteral("C"));
        fixture.window.close();
    }

    // Without activities the confirmation is blocked and the list stays as it was.
    void csaWithoutActivitiesIsBlocked_data() { triggers_data(); }

    void csaWithoutActivitiesIsBlocked() {
        QFETCH(Trigger, trigger);
        WindowFixture fixture;
        // One activity to begin with, so that the empty list at the end can only come from the
        // server's empty answer.
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9))});
        prepare(fixture);
        fixture.server.answer(QStringLiteral("SetConfirmaCSA"), packetOf(layouts::cdsAtivCSA(), {}));
        confirmBy(fixture.window, trigger);
        QCOMPARE(fixture.prompts.entries(),
                 (QList<RecordingPrompter::Entry>{
                     {PromptKind::Error,
                      QStringLiteral("Operação Bloqueada. Não há atividade cadastrada para essa CSA.")}}));
        // The block is decided on the server's answer: the call is made, but GetServPres does not
        // follow.
        QCOMPARE(fixture.server.methodNames(), QStringList{"SetConfirmaCSA"});
        QVERIFY(fixture.window.cdsAtivCSA->isEmpty());
        QCOMPARE(fixture.busy.onCount(), 1);
        QVERIFY(!BusyIndicator::isOn());
        fixture.window.close();
    }

    // Ctrl+A confirms wherever the focus is in the window, also in a box that would select all its text.
    void shortcutWinsInEveryBox_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        QTest::newRow("observation memo") << "tshFolhaDados"
                                          << "dbmObservAudit";
        QTest::newRow("date box") << "tshAtiv"
                                  << "depAtivFut";
    }

    void shortcutWinsInEveryBox() {
        QFETCH(QString, page);
        QFETCH(QString, box);
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        window.pgcPadrao->setActivePage(window.findChild<QWidget*>(page));
        window.pgcPadraoChange();
        window.ckbAtivFut->click(); // opens the date box
        prepare(fixture);
        auto* focused = window.findChild<QWidget*>(box);
        QVERIFY(focused && focused->isEnabled());
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        fixture.server.answer(QStringLiteral("SetConfirmaCSA"),
                              packetOf(layouts::cdsAtivCSA(), {activityRow(at(10, 8), at(10, 9))}));
        fixture.server.answer(QStringLiteral("GetServPres"),
                              packetOf(layouts::cdsServPres(), {csaRow(QStringLiteral("C"))}));
        // Sent to the box, not to the window as in confirmBy(). A text box would take Ctrl+A as
        // "select all", so the single SetConfirmaCSA call shows that the window's shortcut came
        // first and ran once.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(fixture.prompts.texts(PromptKind::Information), QStringList{"CSA confirmada com sucesso."});
        QCOMPARE(fixture.server.callsTo(QStringLiteral("SetConfirmaCSA")).size(), 1);
        fixture.window.close();
    }

    // The server's own refusal text reaches the user as an error. The list is not read again, so
    // the situation stays P, and the indicator goes off although the call failed.
    void failedConfirmation() {
        WindowFixture fixture;
        prepare(fixture);
        fixture.server.fail(QStringLiteral("SetConfirmaCSA"), QStringLiteral("A CSA já foi confirmada."));
        confirmBy(fixture.window, Trigger::Button);
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{"A CSA já foi confirmada."});
        QCOMPARE(fixture.server.methodNames(), QStringList{"SetConfirmaCSA"});
        QCOMPARE(fixture.busy.onCount(), 1);
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(fixture.window.cdsServPres->field(QStringLiteral("IDSITSERVPREST")).asString(),
                 QStringLiteral("P"));
        fixture.window.close();
    }
};

QTEST_MAIN(TestActivitiesConfirmation)
#include "tst_activities_confirmation.moc"
