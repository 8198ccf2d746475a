/*
 * Drives an audit window through real clicks and keystrokes and checks what reaches the record,
 * the prompts and the server when an audit verdict is edited, posted, refused or cancelled. Each
 * test builds its own AuditWindow from an operator and a list of CSA records, so no data passes
 * from one test to the next. The usual path is to select a cell, begin an edit by key, command or
 * memo, confirm or cancel, then read back the list state, the field texts and the recorded
 * SetServPres and GetServPres calls. Server answers that differ from the default are set up on the
 * fixture before the action that triggers the call.
 */
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/forms/page_control.h"
#include "csa/lib/guard.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_audit_fixture.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;
using audit::kDateColumn;
using audit::kVerdictColumn;
using audit::SentChange;

namespace {

// Compared with the prompt's whole text, so a change of one character in the window's message
// fails observationRule and pickListVerdict.
const QString kObservationRequired = QStringLiteral("Observação sobre auditoria deve ser informada.");
// The tests hand this text to the server as its refusal and then expect it unchanged in the error
// prompt.
const QString kConflict = QStringLiteral("Esta CSA foi auditada por outro operador (OUTRO).");

// A fixed moment long past, used as the stored stamp. It can't fall between two readings of the
// present clock, so a stamp that was kept is told apart from a new one.
QDateTime earlier() {
    return wallClock(QDate(2008, 3, 11), QTime(9, 30));
}

// The user types into the observation memo, after its text.
void typeObservation(AuditWindow& fixture, const QString& text) {
    // Moving to the end keeps the stored text in front: with "ok" stored, typing " mais" would
    // give "ok mais". The callers put the leading blank into the text themselves. The memo takes
    // the focus here, so focus checks after this call don't start from the grid.
    TDBMemo* memo = fixture.window().dbmObservAudit;
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, text);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row and reads the columns with QFETCH; column names and
// types must agree on both sides.
class TestAuditSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test and after each data row, also when the row failed, so a
    // window left behind is charged to the row that left it.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // Without "AUDP" no way leads into the edit state, and none says why.
    void noEditWithoutAuditPermission_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::newRow("delete permission only") << audit::kManager;
        QTest::newRow("no permission") << audit::kClerk;
    }

    void noEditWithoutAuditPermission() {
        QFETCH(QString, operatorCode);
        // The record starts with a verdict and an observation, so both an overwrite and an
        // addition would show in the final comparisons.
        AuditWindow fixture(operatorCode, {Csa{{"IDRESUAUDITCSA", "CO"}, {"DSOBSAUDITCSA", "ok"}}});
        TfrmContServAss& window = fixture.window();
        QVERIFY(!window.sbtAlterar->isEnabled());
        // A disabled button swallows clicks, so the handler is called directly to show that it
        // doesn't open the record even when reached another way.
        guard([&] { window.sbtAlterarClick(); });
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);

        // The verdict column is where an operator with the permission could type, so the grid
        // staying closed here depends on the permission and not on the column.
        fixture.clickCell(0, kVerdictColumn);
        QVERIFY(!window.dbgPadrao->isEditing());
        // Both verdict letters are tried in upper and lower case.
        QTest::keyClicks(window.dbgPadrao, QStringLiteral("CNcn"));
        // An item view receives its mouse events on the viewport, and visualRect gives viewport
        // coordinates, so the double click must be sent there to hit the cell.
        QTest::mouseDClick(window.dbgPadrao->viewport(), Qt::LeftButton, {},
                           window.dbgPadrao->visualRect(window.dbgPadrao->currentIndex()).center());
        QVERIFY(!window.dbgPadrao->isEditorOpen());
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);

        typeObservation(fixture, QStringLiteral(" mais"));
        QCOMPARE(window.dbmObservAudit->toPlainText(), QStringLiteral("ok"));
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("CO"));
        QCOMPARE(fixture.text("DSOBSAUDITCSA"), QStringLiteral("ok"));
        // The refusal is silent: neither a prompt nor a store call may come from any of the
        // attempts above.
        QVERIFY(fixture.prompts.entries().isEmpty());
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
    }

    // A record audited by another operator stays closed to every way in; the operator's own reopens.
    void auditLock_data() {
        QTest::addColumn<QString>("auditor");
        QTest::addColumn<bool>("opens");
        QTest::newRow("not audited") << "" << true;
        QTest::newRow("audited by the operator") << audit::kAuditor << true;
        QTest::newRow("audited by another") << "OUTRO" << false;
        // The stored code is compared with case: a code differing only in its letters' case counts
        // as another operator and locks the record.
        QTest::newRow("the operator's code in another case") << "Auditor" << false;
    }

    void auditLock() {
        QFETCH(QString, auditor);
        QFETCH(bool, opens);
        // The stored verdict is "CO" so that the key 'n' has something to change: an open record
        // ends with "NC", a locked one keeps "CO".
        AuditWindow fixture(audit::kAuditor, {Csa{{"CDOPERAUDITCSA", auditor}, {"IDRESUAUDITCSA", "CO"}}});
        TfrmContServAss& window = fixture.window();
        // One expected state serves all three ways in, since a record must be open to each of them
        // or to none.
        const RecordSet::State reached = opens ? RecordSet::State::Edit : RecordSet::State::Browse;
        QCOMPARE(window.sbtAlterar->isEnabled(), opens);

        guard([&] { window.sbtAlterarClick(); });
        QCOMPARE(fixture.list().state(), reached);
        // Cancelling brings an opened record back to Browse, so the next way has to open it anew.
        // For a locked record the same call runs with nothing in edit and must do no harm.
        guard([&] { window.sbtCancelarClick(); });

        // The edit command leaves the verdict column selected, as editCommand checks, so going to
        // the date column first makes the next click a real change of column.
        fixture.clickCell(0, kDateColumn);
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(window.dbgPadrao, 'n');
        QCOMPARE(fixture.list().state(), reached);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), opens ? QStringLiteral("NC") : QStringLiteral("CO"));
        guard([&] { window.sbtCancelarClick(); });

        typeObservation(fixture, QStringLiteral("x"));
        QCOMPARE(fixture.list().state(), reached);
        // The record has no observation, so the memo holds just the typed "x" if it opened and
        // nothing if it stayed locked.
        QCOMPARE(window.dbmObservAudit->toPlainText(), opens ? QStringLiteral("x") : QString());
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    // However the edit begins, the description of the CSA is read once for it.
    void editReadsTheDescriptionOnce_data() {
        // The number selects the branch in the test: 0 the key, 1 the command, anything else the
        // memo.
        QTest::addColumn<int>("way");
        QTest::newRow("verdict key") << 0;
        QTest::newRow("edit command") << 1;
        QTest::newRow("typing the observation") << 2;
    }

    void editReadsTheDescriptionOnce() {
        QFETCH(int, way);
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "CO"}, {"DSOBSAUDITCSA", "ok"}}});
        TfrmContServAss& window = fixture.window();
        fixture.clickCell(0, kVerdictColumn);
        // Counted after the cell is selected, so reads made while the window opened or the row was
        // chosen are left out and the difference belongs to the edit alone.
        const int before = fixture.methodsAmong({"GetDescServPres"}).size();
        if (way == 0)
            QTest::keyClick(window.dbgPadrao, 'n');
        else if (way == 1)
            fixture.clickCommand(window.sbtAlterar);
        else
            typeObservation(fixture, QStringLiteral(" mais"));
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QCOMPARE(fixture.methodsAmong({"GetDescServPres"}).size() - before, 1);
        // Ends the edit before the fixture goes out of scope, so the window isn't torn down with a
        // record still open.
        QTest::mouseClick(window.sbtCancelar, Qt::LeftButton);
    }

    // The edit command works on the list page: the verdict column, the grid open for input, the record
    // in edit. On any other page it does nothing.
    void editCommand() {
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        TfrmContServAss& window = fixture.window();
        // Starting on another column makes the verdict column checked below the command's own
        // doing.
        fixture.clickCell(0, kDateColumn);
        QTest::mouseClick(window.sbtAlterar, Qt::LeftButton);
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QCOMPARE(window.dbgPadrao->selectedColumn(), kVerdictColumn);
        QVERIFY(window.dbgPadrao->isEditing());
        QCOMPARE(QApplication::focusWidget(), window.dbgPadrao);
        QTest::mouseClick(window.sbtCancelar, Qt::LeftButton);
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);

        // The handler is called directly, so the result doesn't depend on whether the button is
        // enabled on this page.
        window.pgcPadrao->setActivePage(window.tshFormulario);
        guard([&] { window.sbtAlterarClick(); });
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    void observationRule_data() {
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("observation");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("NC, none") << 'n' << "" << false;
        // Blanks alone count as no observation.
        QTest::newRow("NC, blanks") << 'n' << "   " << false;
        QTest::newRow("NC, observed") << 'n' << " falta assinatura" << true;
        QTest::newRow("CO, none") << 'c' << "" << true;
    }

    // "NC" needs an observation: without one the post is refused, the focus goes to the memo and the
    // record stays in edit with everything typed.
    void observationRule() {
        QFETCH(char, key);
        QFETCH(QString, observation);
        QFETCH(bool, accepted);
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        TfrmContServAss& window = fixture.window();
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(window.dbgPadrao, key);
        // In the row without an observation the memo is never focused by the test, so finding the
        // focus there afterwards shows that the refusal moved it.
        if (!observation.isEmpty())
            typeObservation(fixture, observation);
        fixture.clickCommand(fixture.window().sbtConfirmar);
        if (accepted) {
            QVERIFY(fixture.prompts.entries().isEmpty());
            QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
            QCOMPARE(fixture.server.callsTo(QStringLiteral("SetServPres")).size(), 1);
            return;
        }
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{kObservationRequired});
        QCOMPARE(fixture.prompts.entries().size(), 1);
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QCOMPARE(QApplication::focusWidget(), window.dbmObservAudit);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("NC"));
        // The typed text must survive as it was: three blanks are still three blanks, although the
        // rule treats them as empty.
        QCOMPARE(window.dbmObservAudit->toPlainText(), observation);
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
    }

    // The pick list sets the verdict as the keys do, and the post rule holds for it too.
    void pickListVerdict() {
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        TfrmContServAss& window = fixture.window();
        fixture.clickCell(0, kVerdictColumn);
        TDBGrid* grid = window.dbgPadrao;
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->currentIndex()).center());
        // The open editor is a child of the grid's viewport. findChild gives null when no combo
        // box is open, and the check below stops the test before the pointer is used.
        auto* combo = grid->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Não - Conforme"));
        // The field already holds "NC" while the list is still open for input, so the choice is
        // written on selection and doesn't wait for the editor to close or for the post.
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("NC"));
        fixture.clickCommand(fixture.window().sbtConfirmar);
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{kObservationRequired});
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
    }

    // A post that changes the verdict or the observation records the operator and the moment; one that
    // changes neither keeps the stored stamp and sends nothing.
    void stampFollowsTheAudit_data() {
        QTest::addColumn<QString>("auditor");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("observation");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<bool>("stamped");
        const QString a = audit::kAuditor;
        // With no auditor stored, the stamp time is null as well, so this row covers the operator
        // code going from empty to filled.
        QTest::newRow("first verdict") << ""
                                       << ""
                                       << "c"
                                       << ""
                                       << "CO" << true;
        // No verdict key is typed here; the edit is begun by the memo.
        QTest::newRow("observation only") << a << "CO"
                                          << ""
                                          << " e conferida"
                                          << "CO" << true;
        QTest::newRow("another verdict") << a << "CO"
                                         << "n"
                                         << " sem assinatura"
                                         << "NC" << true;
        // The key opens the record and writes the value it already had, so the record is in edit
        // with no difference to post.
        QTest::newRow("same verdict again") << a << "CO"
                                            << "c"
                                            << ""
                                            << "CO" << false;
        // "n" makes the verdict "NC" and "c" restores "CO". The post goes by the difference from
        // the stored values, not by whether a key was pressed.
        QTest::newRow("verdict changed and back") << a << "CO"
                                                  << "nc"
                                                  << ""
                                                  << "CO" << false;
    }

    void stampFollowsTheAudit() {
        QFETCH(QString, auditor);
        QFETCH(QString, verdict);
        QFETCH(QString, keys);
        QFETCH(QString, observation);
        QFETCH(QString, posted);
        QFETCH(bool, stamped);
        // Operator and time go together: a record without an auditor gets a null time, any other
        // the old fixed one.
        const QVariant stampedAt = auditor.isEmpty() ? QVariant() : QVariant(earlier());
        AuditWindow fixture(audit::kAuditor, {Csa{{"CDOPERAUDITCSA", auditor},
                                                  {"DTHRAUDITCSA", stampedAt},
                                                  {"IDRESUAUDITCSA", verdict},
                                                  {"DSOBSAUDITCSA", "ok"}}});
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClicks(fixture.window().dbgPadrao, keys);
        if (!observation.isEmpty())
            typeObservation(fixture, observation);
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        // The clock is read on both sides of the post, because the exact stamp can't be known; it
        // must lie between the two readings, ends included. A stamp left at the 2008 value would
        // fall outside.
        const QDateTime before = nowWallClock();
        fixture.clickCommand(fixture.window().sbtConfirmar);
        const QDateTime after = nowWallClock();
        QVERIFY(fixture.prompts.entries().isEmpty());
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        const QList<SentChange> sent = fixture.sentChanges(QStringLiteral("SetServPres"));
        // Nothing may be sent, and no pending change may be left in the list either, or a later
        // post would carry it.
        if (!stamped) {
            QVERIFY(sent.isEmpty());
            QCOMPARE(fixture.list().changeCount(), 0);
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].kind, RowChange::Kind::Modify);
        const QDateTime stamp = sent[0].changed.value(QStringLiteral("DTHRAUDITCSA")).toDateTime();
        QVERIFY2(before <= stamp && stamp <= after, qPrintable(stamp.toString(Qt::ISODateWithMs)));
        QCOMPARE(sent[0].original.value(QStringLiteral("CDOPERAUDITCSA")).toString(), auditor);
        // The changed set holds just the fields that differ. With an empty auditor the operator
        // code is in it; when the same operator audits again the code is equal to the stored one
        // and is absent, while the time still changes.
        QCOMPARE(sent[0].changed.contains(QStringLiteral("CDOPERAUDITCSA")), auditor.isEmpty());
        if (auditor.isEmpty())
            QCOMPARE(sent[0].changed.value(QStringLiteral("CDOPERAUDITCSA")).toString(), audit::kAuditor);
        QCOMPARE(sent[0].changed.contains(QStringLiteral("DSOBSAUDITCSA")), !observation.isEmpty());
        // A verdict missing from the changed set was not altered, so the stored one stands in. In
        // "observation only" the lookup falls back to "CO", which is the expected value.
        QCOMPARE(sent[0].changed.value(QStringLiteral("IDRESUAUDITCSA"), verdict).toString(), posted);
    }

    // After the post the change goes to the server, the log is merged, the host's cache refreshed, and
    // the list read again with the same CSA current, wherever the server now lists it.
    void postStoresAndRereads() {
        const Csa first{{"CDFUNC", "0000000001"}};
        const Csa second{{"CDFUNC", "0000000002"}};
        const Csa third{{"CDFUNC", "0000000003"}};
        AuditWindow fixture(audit::kAuditor, {first, second, third});
        fixture.clickCell(1, kVerdictColumn);
        QTest::keyClick(fixture.window().dbgPadrao, 'c');
        // This is the row as the server will list it after the post. Its DTAUDITORIA text is never
        // typed or set in the window, so seeing it at the end shows that the list was read again.
        Csa audited = second;
        audited.insert({{"IDRESUAUDITCSA", "CO"}, {"DTAUDITORIA", "Auditada por AUDITOR"}});
        // Replaces the server's list after the window has loaded the first one, so the new order
        // is met only by the read that follows the post.
        fixture.serverList({third, first, audited});
        fixture.clickCommand(fixture.window().sbtConfirmar);
        QVERIFY(fixture.prompts.entries().isEmpty());
        // The order matters: reading before the store would bring back the list without the audit.
        QCOMPARE(fixture.methodsAmong({"SetServPres", "GetServPres"}),
                 (QStringList{"SetServPres", "GetServPres"}));
        // One argument, because no description was edited; descriptionGoesWithThePost shows the
        // case with two.
        QCOMPARE(fixture.server.callsTo(QStringLiteral("SetServPres")).first().args.size(), 1);
        QCOMPARE(fixture.cacheRefreshes, QStringList{"SERVPREST"});
        QCOMPARE(fixture.busyDuring.value(QStringLiteral("SetServPres")), QList<int>{BusyWriting});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.list().changeCount(), 0);
        // Positions count from zero: in third, first, audited the edited CSA has moved from 1 to
        // 2. Keeping the old position would land on the first employee.
        QCOMPARE(fixture.list().recNo(), 2);
        QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000002"));
        QCOMPARE(fixture.text("DTAUDITORIA"), QStringLiteral("Auditada por AUDITOR"));
    }

    // Moving to another row posts the edited one, with the same steps.
    void movingToAnotherRowPosts() {
        const Csa first{{"CDFUNC", "0000000001"}};
        const Csa second{{"CDFUNC", "0000000002"}};
        AuditWindow fixture(audit::kAuditor, {first, second});
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(fixture.window().dbgPadrao, 'c');
        // No confirm command is given; the click on the second row is what posts the first.
        fixture.clickCell(1, kDateColumn);
        QVERIFY(fixture.prompts.entries().isEmpty());
        const QList<SentChange> sent = fixture.sentChanges(QStringLiteral("SetServPres"));
        QCOMPARE(sent.size(), 1);
        // The original values identify the row that was sent, which must be the one left behind
        // and not the one clicked.
        QCOMPARE(sent[0].original.value(QStringLiteral("CDFUNC")).toString(), QStringLiteral("0000000001"));
        QCOMPARE(sent[0].changed.value(QStringLiteral("IDRESUAUDITCSA")).toString(), QStringLiteral("CO"));
        QCOMPARE(fixture.server.callsTo(QStringLiteral("GetServPres")).size(), 1);
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000002"));
    }

    // The row clicked is where the user lands, found by its key in the list read again after the post,
    // wherever the server now lists it.
    void movingLandsOnTheClickedCsa_data() {
        QTest::addColumn<QStringList>("reread");
        QTest::addColumn<int>("row");
        QTest::newRow("same order") << QStringList{"1", "2", "3"} << 1;
        // The row is the zero-based place of employee 2 in the reread list: in 3, 1, 2 it is 2,
        // though the user clicked row 1.
        QTest::newRow("another order") << QStringList{"3", "1", "2"} << 2;
        QTest::newRow("clicked one first") << QStringList{"2", "3", "1"} << 0;
    }

    void movingLandsOnTheClickedCsa() {
        QFETCH(QStringList, reread);
        QFETCH(int, row);
        // Nine zeros and one digit make the ten-character code, so "2" becomes "0000000002". The
        // argument must be a single digit to keep that length.
        const auto ofEmployee = [](const QString& n) {
            return Csa{{QStringLiteral("CDFUNC"), QString(QStringLiteral("000000000") + n)}};
        };
        AuditWindow fixture(audit::kAuditor, {ofEmployee("1"), ofEmployee("2"), ofEmployee("3")});
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(fixture.window().dbgPadrao, 'c');
        QList<Csa> listed;
        for (const QString& n : reread)
            listed << ofEmployee(n);
        // Set after the window has loaded 1, 2, 3, so the click below still hits employee 2 at row
        // 1 and the new order arrives with the reread.
        fixture.serverList(listed);
        fixture.clickCell(1, kDateColumn);
        QVERIFY(fixture.prompts.entries().isEmpty());
        QCOMPARE(fixture.sentChanges(QStringLiteral("SetServPres")).size(), 1);
        QCOMPARE(fixture.server.callsTo(QStringLiteral("GetServPres")).size(), 1);
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000002"));
        // The record set and the grid each have a current row, and both must have followed the CSA
        // to its new place.
        QCOMPARE(fixture.list().recNo(), row);
        QCOMPARE(fixture.window().dbgPadrao->currentIndex().row(), row);
    }

    // A refused or failed store leaves the record as it was before the edit, says why and refreshes
    // nothing.
    void failedStoreUndoesTheEdit_data() {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused by the server") << false << kConflict;
        QTest::newRow("connection lost") << true << "Conexão perdida.";
    }

    void failedStoreUndoesTheEdit() {
        QFETCH(bool, lost);
        QFETCH(QString, message);
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "CO"}, {"DSOBSAUDITCSA", "ok"}}});
        // The failure is arranged before the edit but takes effect at the store call, so the edit
        // itself goes on as usual.
        if (lost)
            fixture.server.loseConnection(QStringLiteral("SetServPres"));
        else
            fixture.server.fail(QStringLiteral("SetServPres"), message, QStringLiteral("conflict"));
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(fixture.window().dbgPadrao, 'n');
        typeObservation(fixture, QStringLiteral(" nao"));
        fixture.clickCommand(fixture.window().sbtConfirmar);
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.list().changeCount(), 0);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("CO"));
        QCOMPARE(fixture.text("DSOBSAUDITCSA"), QStringLiteral("ok"));
        // Posting a changed verdict stamps the operator, as stampFollowsTheAudit shows, so an
        // empty code here means the stamp was undone along with the typed values.
        QCOMPARE(fixture.text("CDOPERAUDITCSA"), QString());
        QCOMPARE(fixture.window().dbmObservAudit->toPlainText(), QStringLiteral("ok"));
        QVERIFY(fixture.server.callsTo(QStringLiteral("GetServPres")).isEmpty());
        QVERIFY(fixture.cacheRefreshes.isEmpty());
        QVERIFY(!BusyIndicator::isOn());
    }

    // A description typed on its page goes with the record's post as the second packet, and is undone
    // with it when the server refuses.
    void descriptionGoesWithThePost_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored") << false;
        QTest::newRow("refused") << true;
    }

    void descriptionGoesWithThePost() {
        QFETCH(bool, refused);
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        TfrmContServAss& window = fixture.window();
        if (refused)
            fixture.server.fail(QStringLiteral("SetServPres"), kConflict, QStringLiteral("conflict"));
        window.mnuDescricao->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshDescricao);
        QCOMPARE(window.cdsDescServPres->recordCount(), 1);
        // Kept as bytes before typing, so the refused case can be compared with exactly what was
        // stored.
        const QByteArray stored = window.cdsDescServPres->field(QStringLiteral("DSSERVPREST")).asBytes();
        window.dbrDescServ->setFocus();
        window.dbrDescServ->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.dbrDescServ, QStringLiteral(" novo"));
        QCOMPARE(window.cdsDescServPres->state(), RecordSet::State::Edit);
        // Typing in the description opens the CSA record as well, which is what lets the one
        // confirm command post both.
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        fixture.clickCommand(fixture.window().sbtConfirmar);
        const QList<test::RecordedCall> stores = fixture.server.callsTo(QStringLiteral("SetServPres"));
        QCOMPARE(stores.size(), 1);
        // The first argument carries the changes of the CSA, the second those of the description.
        // The positions are used by the two checks that follow.
        QCOMPARE(stores[0].args.size(), 2);
        // The CSA itself did not change: no audit is stamped for a description.
        QVERIFY(fixture.sentChanges(QStringLiteral("SetServPres"), 0, 0).isEmpty());
        const QList<SentChange> description = fixture.sentChanges(QStringLiteral("SetServPres"), 0, 1);
        QCOMPARE(description.size(), 1);
        QCOMPARE(description[0].kind, RowChange::Kind::Modify);
        QVERIFY(description[0].changed.contains(QStringLiteral("DSSERVPREST")));
        QCOMPARE(window.cdsDescServPres->state(), RecordSet::State::Browse);
        // Holds for both rows: the pending change is gone whether it was stored or undone, so it
        // can't be sent again with the next post.
        QCOMPARE(window.cdsDescServPres->changeCount(), 0);
        if (refused) {
            QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{kConflict});
            QCOMPARE(window.cdsDescServPres->field(QStringLiteral("DSSERVPREST")).asBytes(), stored);
            QCOMPARE(fixture.list().changeCount(), 0);
        } else {
            QVERIFY(fixture.prompts.entries().isEmpty());
        }
    }

    // The confirm command posts; the cancel command undoes the record's edit and a description typed
    // with it, and sends nothing.
    void cancelUndoesEverything() {
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "CO"}, {"DSOBSAUDITCSA", "ok"}}});
        TfrmContServAss& window = fixture.window();
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(window.dbgPadrao, 'n');
        typeObservation(fixture, QStringLiteral(" mas"));
        // Opens the description directly, without going to its page, so cancel has two record sets
        // to close while the list page stays active.
        window.cdsDescServPres->edit();
        QTest::mouseClick(window.sbtCancelar, Qt::LeftButton);
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(window.cdsDescServPres->state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("CO"));
        QCOMPARE(window.dbmObservAudit->toPlainText(), QStringLiteral("ok"));
        // The cell editor must be closed even though the grid stays ready for input; the two are
        // separate states.
        QVERIFY(!window.dbgPadrao->isEditorOpen());
        QVERIFY(window.dbgPadrao->isEditing()); // still on the verdict column of an open record
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
        QVERIFY(fixture.prompts.entries().isEmpty());
    }
};

// Supplies a main that creates the application object and runs the tests. The moc include after it
// is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAuditSaving)
#include "tst_audit_saving.moc"
