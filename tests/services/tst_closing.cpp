/*
 * Checks what happens to an unsaved change when the CSA window, or the host window around it, is
 * closed. The tests open an AuditWindow on one CSA, edit it with real key events through change(),
 * and then compare the questions asked, the record set's state and the calls to SetServPres. The
 * answer has to be scripted before close() is called, because the question is asked inside that
 * call. One table of three edits serves both the "Não" and the "Sim" tests.
 */
#include "csa/forms/host_frame.h"
#include "csa/forms/page_control.h"
#include "csa/host/host_main_window.h"
#include "csa/host/screen_module.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_audit_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;
using audit::kVerdictColumn;

namespace {

const QString kDiscard = QStringLiteral("Há alterações não gravadas. Deseja descartá-las e fechar a janela?");

// The CSA of the tests: not audited yet, with an observation.
QList<Csa> oneCsa() {
    return {Csa{{"DSOBSAUDITCSA", "ok"}}};
}

// The user changes the current CSA without posting it: "verdict" types C in the verdict column,
// "observation" types into the observation memo, "description" types into the description on its page.
void change(AuditWindow& fixture, const QString& what) {
    TfrmContServAss& window = fixture.window();
    if (what == QLatin1String("verdict")) {
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(window.dbgPadrao, 'c');
    } else if (what == QLatin1String("observation")) {
        window.dbmObservAudit->setFocus();
        // With the caret at the end the typing is appended, so "ok" becomes "ok mas", the exact
        // text that showsTheChange() compares.
        window.dbmObservAudit->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.dbmObservAudit, QStringLiteral(" mas"));
    } else {
        // The description sits on a page of its own, which must be the active one before its box
        // can take the focus and the keys.
        window.mnuDescricao->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshDescricao);
        window.dbrDescServ->setFocus();
        window.dbrDescServ->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.dbrDescServ, QStringLiteral(" novo"));
    }
    // Proves that the keys arrived; otherwise the closing tests would run on an unchanged CSA. A
    // failure here returns only from this helper, and the calling test goes on.
    QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
}

// What the window shows of the change.
bool showsTheChange(AuditWindow& fixture, const QString& what) {
    TfrmContServAss& window = fixture.window();
    // The typed "c" is looked up in the record, where it stands as the code "CO".
    if (what == QLatin1String("verdict"))
        return fixture.list().field(QStringLiteral("IDRESUAUDITCSA")).asString() == QLatin1String("CO");
    if (what == QLatin1String("observation"))
        return window.dbmObservAudit->toPlainText() == QLatin1String("ok mas");
    // Only the end is compared, so the check holds whatever description was there before the
    // typing.
    return window.dbrDescServ->toPlainText().endsWith(QLatin1String(" novo"));
}

// Both _data functions call this, and QFETCH finds the columns by name, so a renamed column has to
// be renamed in the tests too.
void addChangeRows() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("packet");    // argument of SetServPres that carries the change
    QTest::addColumn<QString>("field"); // the field it changes
    QTest::newRow("verdict") << "verdict" << 0 << "IDRESUAUDITCSA";
    QTest::newRow("observation") << "observation" << 0 << "DSOBSAUDITCSA";
    QTest::newRow("description") << "description" << 1 << "DSSERVPREST";
}

RecordingPrompter::Entry discardQuestion() {
    return {PromptKind::Question, kDiscard, Buttons::YesNoDefaultNo};
}

} // namespace

class TestClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        // An object handed to deleteLater() dies only when its DeferredDelete event is delivered.
        // Delivering them first lets the check below see what is really left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
    }

    // A browsed CSA closes without a question.
    void browsingClosesAtOnce() {
        AuditWindow fixture(audit::kAuditor, oneCsa());
        QVERIFY(fixture.window().close());
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    // "Não" keeps the window open with what was typed, which the user can still save.
    void noKeepsTheChanges_data() { addChangeRows(); }
    void noKeepsTheChanges() {
        QFETCH(QString, what);
        QFETCH(int, packet);
        QFETCH(QString, field);
        AuditWindow fixture(audit::kAuditor, oneCsa());
        TfrmContServAss& window = fixture.window();
        // A QPointer becomes null when its object is destroyed, so a deletion shows up without
        // touching the window itself.
        const QPointer<TfrmContServAss> alive = &window;
        change(fixture, what);
        fixture.prompts.scriptAnswers({Answer::No});
        QVERIFY(!window.close());
        QCOMPARE(fixture.prompts.entries(), QList<RecordingPrompter::Entry>{discardQuestion()});
        // A deletion that was only queued by close() would go unnoticed if `alive` were tested
        // before this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        QVERIFY(window.isVisible());
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QVERIFY(showsTheChange(fixture, what));
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());

        fixture.clickCommand(window.sbtConfirmar);
        // The save must carry the edit in the argument the row names: the description travels in
        // argument 1, the verdict and the observation in argument 0.
        const QList<audit::SentChange> sent = fixture.sentChanges(QStringLiteral("SetServPres"), 0, packet);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].changed.contains(field));
        // Still the one question from close(): saving adds no prompt.
        QCOMPARE(fixture.prompts.entries().size(), 1);
    }

    // "Sim" discards what was typed and closes the window; nothing reaches the server.
    void yesDiscardsAndCloses_data() { addChangeRows(); }
    void yesDiscardsAndCloses() {
        QFETCH(QString, what);
        AuditWindow fixture(audit::kAuditor, oneCsa());
        const QPointer<TfrmContServAss> window = &fixture.window();
        change(fixture, what);
        fixture.prompts.scriptAnswers({Answer::Yes});
        QVERIFY(window->close());
        QCOMPARE(fixture.prompts.entries(), QList<RecordingPrompter::Entry>{discardQuestion()});
        // Both record sets are read before the deferred deletion runs, since afterwards `window`
        // is null and cannot be followed.
        QCOMPARE(window->cdsServPres->state(), RecordSet::State::Browse);
        QCOMPARE(window->cdsDescServPres->state(), RecordSet::State::Browse);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
    }

    // Closing the host with the screen open asks the same: "Não" keeps the host and the screen open.
    void closingTheHostAsks() {
        host::ScreenModule module(QStringLiteral("/nenhum"));
        host::HostMainWindow frame(module);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        AuditWindow fixture(audit::kAuditor, oneCsa());
        TfrmContServAss& window = fixture.window();
        // Keys go to the active window, so the screen has to sit in the host's MDI area and be its
        // active subwindow before change() types.
        auto* subWindow = qobject_cast<QMdiSubWindow*>(HostFrame::addChildWindow(&window));
        QVERIFY(subWindow);
        subWindow->resize(1000, 650);
        QTRY_COMPARE(frame.mdiArea()->activeSubWindow(), subWindow);
        change(fixture, QStringLiteral("verdict"));

        fixture.prompts.scriptAnswers({Answer::No});
        QVERIFY(!frame.close());
        QCOMPARE(fixture.prompts.entries(), QList<RecordingPrompter::Entry>{discardQuestion()});
        QVERIFY(frame.isVisible());
        QVERIFY(subWindow->isVisible());
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QVERIFY(showsTheChange(fixture, QStringLiteral("verdict")));

        // The first refusal left the edit intact, so the second close asks again. The entries
        // accumulate, hence a size of 2: one question for each attempt.
        fixture.prompts.scriptAnswers({Answer::Yes});
        QVERIFY(frame.close());
        QCOMPARE(fixture.prompts.entries().size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the deletion delivered, the module's global pointer to the screen has to be null as
        // well, and the MDI area empty.
        QVERIFY(!Cli_kov01500::frmContServAss);
        QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
    }
};

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
