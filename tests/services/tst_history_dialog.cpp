/*
 * Checks the history dialog that Ctrl+H opens from the CSA window: the words of its rows, the
 * message for an empty history, when the menu entry is enabled and what a failed read does. A test
 * first sets the fake server's answer to GetHistServPres. openHistory() then registers a callback
 * for the modal dialog, presses the keys, lets the test inspect the dialog while it is open and
 * closes it. The callback has to be registered before the keys are sent, because the dialog opens
 * and closes within that key press.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/services/tfrmhistcsa.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/packet_rows.h"
#include "tst_audit_fixture.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;

namespace {

// All history times fall in March 2008, so at(12, 16, 5, 9) is the "12/03/2008 16:05:09" expected
// in the table.
QDateTime at(int day, int hour, int minute, int second) {
    return wallClock(QDate(2008, 3, day), QTime(hour, minute, second));
}

// The server's history of the default CSA, newest first: audited "CO", then again "NC" with an
// observation, after its insertion.
DataPacket auditedTwice() {
    // Rows 4 and 3 carry the same time, so the expected order cannot come from the time alone; it
    // is the packet's order, with NRSEQHIST descending. Rows 4 and 2 leave DSANTERIORHIST out,
    // which the dialog words as "(vazia)" for the observation and "Sem auditoria" for the verdict.
    return test::packetOf(layouts::cdsHistServPres(), {{{"NRSEQHIST", 4},
                                                        {"IDEVENTOHIST", "O"},
                                                        {"DSNOVOHIST", "Horário divergente."},
                                                        {"CDOPERADOR", "AUDITOR"},
                                                        {"DTHRHIST", at(12, 16, 5, 9)},
                                                        {"DSENDERECOHIST", "10.0.0.7:51234"}},
                                                       {{"NRSEQHIST", 3},
                                                        {"IDEVENTOHIST", "V"},
                                                        {"DSANTERIORHIST", "CO"},
                                                        {"DSNOVOHIST", "NC"},
                                                        {"CDOPERADOR", "AUDITOR"},
                                                        {"DTHRHIST", at(12, 16, 5, 9)},
                                                        {"DSENDERECOHIST", "10.0.0.7:51234"}},
                                                       {{"NRSEQHIST", 2},
                                                        {"IDEVENTOHIST", "V"},
                                                        {"DSNOVOHIST", "CO"},
                                                        {"CDOPERADOR", "AUDITOR"},
                                                        {"DTHRHIST", at(11, 9, 30, 0)},
                                                        {"DSENDERECOHIST", "10.0.0.7:50001"}},
                                                       {{"NRSEQHIST", 1},
                                                        {"IDEVENTOHIST", "I"},
                                                        {"DSNOVOHIST", "P"},
                                                        {"CDOPERADOR", "GESTOR"},
                                                        {"DTHRHIST", at(10, 8, 0, 0)},
                                                        {"DSENDERECOHIST", "10.0.0.9:40000"}}});
}

QStringList rowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    // Reads every column, so a column added to the table makes the comparisons fail by length.
    // Each cell of the row must hold an item, because item() returns null for a cell that was
    // never set.
    for (int column = 0; column < table.columnCount(); ++column)
        texts << table.item(row, column)->text();
    return texts;
}

// Opens the history with Ctrl+H and hands the dialog to `check` while it is open.
void openHistory(AuditWindow& fixture, const std::function<void(TfrmHistCSA&)>& check) {
    QObject context;
    bool opened = false;
    whenModal(&context, [&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmHistCSA*>(modal);
        QVERIFY(dialog);
        opened = true;
        // A failed QCOMPARE inside `check` returns from `check` alone. The close button below is
        // still clicked, and the modal dialog does not hold up the test.
        check(*dialog);
        QTest::mouseClick(dialog->sbtFechar, Qt::LeftButton);
    });
    QTest::keyClick(&fixture.window(), Qt::Key_H, Qt::ControlModifier);
    // Without this flag a dialog that never appeared would skip every check in `check` and the
    // test would still pass.
    QVERIFY(opened);
}

} // namespace

class TestHistoryDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // The dialog lists the rows of a CSA audited twice, newest first, in the window's words.
    void csaAuditedTwice() {
        // The names are set because the dialog's heading shows them. The number 00001 and the date
        // 10/03/2008 in that heading are not given here; they belong to the default CSA.
        AuditWindow fixture(audit::kAuditor, {Csa{{"NMFUNC", "Ana Lima"},
                                                  {"NMFANTCLIE", "Cerâmica Horizonte"},
                                                  {"IDRESUAUDITCSA", "NC"},
                                                  {"DSOBSAUDITCSA", "Horário divergente."}}});
        fixture.server.setDefault(QStringLiteral("GetHistServPres"),
                                  test::ScriptedAnswer::packet(auditedTwice()));
        QVERIFY(fixture.window().mnuHistorico->isEnabled());
        QCOMPARE(fixture.window().mnuHistorico->text(), QStringLiteral("Histórico da CSA"));
        openHistory(fixture, [](TfrmHistCSA& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Histórico da CSA"));
            QCOMPARE(dialog.lblCSA->text(),
                     QStringLiteral("CSA 00001 de Ana Lima em Cerâmica Horizonte, 10/03/2008"));
            // isVisible() is true only while the parents are visible too, so these checks have to
            // run while the dialog is open. The table and the "no history" label exclude each
            // other.
            QVERIFY(dialog.tblHistorico->isVisible());
            QVERIFY(!dialog.lblSemHistorico->isVisible());
            const QTableWidget& table = *dialog.tblHistorico;
            QCOMPARE(table.rowCount(), 4);
            // The new text is put in typographic quotes, while the missing old one appears as
            // "(vazia)" without them.
            QCOMPARE(rowTexts(table, 0),
                     (QStringList{"12/03/2008 16:05:09", "AUDITOR",
                                  "Observação: (vazia) → “Horário divergente.”", "10.0.0.7:51234"}));
            // Codes are translated on both sides of the arrow: "CO" reads "Conforme" and "NC"
            // reads "Não - Conforme".
            QCOMPARE(rowTexts(table, 1),
                     (QStringList{"12/03/2008 16:05:09", "AUDITOR", "Auditoria: Conforme → Não - Conforme",
                                  "10.0.0.7:51234"}));
            QCOMPARE(rowTexts(table, 2),
                     (QStringList{"11/03/2008 09:30:00", "AUDITOR", "Auditoria: Sem auditoria → Conforme",
                                  "10.0.0.7:50001"}));
            // An insertion is worded by its event alone: the "P" that the row carries in
            // DSNOVOHIST does not appear.
            QCOMPARE(rowTexts(table, 3),
                     (QStringList{"10/03/2008 08:00:00", "GESTOR", "Inclusão da CSA", "10.0.0.9:40000"}));
        });
        const QList<test::RecordedCall> calls = fixture.server.callsTo(QStringLiteral("GetHistServPres"));
        // Opening the dialog reads the history once. The arguments are compared as one list, so
        // their order counts as well as their values: the service date comes fourth and the CSA
        // number last.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].args, (QVariantList{"01", "0000000001", "C1", audit::serviceDate(), "00001"}));
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    // A CSA without history says so instead of showing an empty table.
    void csaWithoutHistory() {
        // Opened as kClerk, where the other tests use kAuditor, so the dialog is also shown to
        // work for that operator.
        AuditWindow fixture(audit::kClerk, {Csa{}});
        // An answer without rows is still a successful read, so the dialog opens; failedRead()
        // covers the case where it does not.
        fixture.server.setDefault(
            QStringLiteral("GetHistServPres"),
            test::ScriptedAnswer::packet(test::packetOf(layouts::cdsHistServPres(), {})));
        openHistory(fixture, [](TfrmHistCSA& dialog) {
            QVERIFY(!dialog.tblHistorico->isVisible());
            QVERIFY(dialog.lblSemHistorico->isVisible());
            QCOMPARE(dialog.lblSemHistorico->text(),
                     QStringLiteral("Não há registros no histórico desta CSA."));
        });
    }

    // The other rows' words: a confirmation, a deletion, a verdict not carried out, an observation emptied.
    void changeTexts_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("text");
        // A verdict row translates both codes: "NC" on the left gives "Não - Conforme", "NR" on
        // the right gives "Não realizada".
        QTest::newRow("verdict not carried out") << "V"
                                                 << "NC"
                                                 << "NR"
                                                 << "Auditoria: Não - Conforme → Não realizada";
        // "C" occurs twice with different roles: as the event it selects the "Situação" wording,
        // as the new value it reads "Confirmada".
        QTest::newRow("confirmation") << "C"
                                      << "P"
                                      << "C"
                                      << "Situação: Pendente → Confirmada";
        // A deletion has no values to compare, so the text has no arrow.
        QTest::newRow("deletion") << "E"
                                  << ""
                                  << ""
                                  << "Exclusão da CSA";
        // The line break inside the old observation becomes a space, which keeps the text on one
        // line. The new value is passed as an empty string here, where csaAuditedTwice() leaves
        // the old value out; both read "(vazia)".
        QTest::newRow("observation emptied") << "O"
                                             << "Conferir\nhorário"
                                             << ""
                                             << "Observação: “Conferir horário” → (vazia)";
    }
    void changeTexts() {
        QFETCH(QString, event);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, text);
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        fixture.server.setDefault(QStringLiteral("GetHistServPres"),
                                  test::ScriptedAnswer::packet(test::packetOf(
                                      layouts::cdsHistServPres(), {{{"NRSEQHIST", 1},
                                                                    {"IDEVENTOHIST", event},
                                                                    {"DSANTERIORHIST", before},
                                                                    {"DSNOVOHIST", after},
                                                                    {"CDOPERADOR", "AUDITOR"},
                                                                    {"DTHRHIST", at(12, 10, 0, 0)}}})));
        openHistory(fixture, [&text](TfrmHistCSA& dialog) {
            // Column 2 holds the wording; 0 is the time, 1 the operator and 3 the address, which
            // this packet leaves out.
            QCOMPARE(dialog.tblHistorico->item(0, 2)->text(), text);
        });
    }

    // Only while browsing a list that is not empty.
    void entryFollowsTheState() {
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        TfrmContServAss& window = fixture.window();
        QVERIFY(window.mnuHistorico->isEnabled());
        QCOMPARE(window.mnuHistorico->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        // The entry has to follow the state at once in both directions: off when the edit starts,
        // on again after cancel(), with no reload in between.
        window.cdsServPres->edit();
        QVERIFY(!window.mnuHistorico->isEnabled());
        window.cdsServPres->cancel();
        QVERIFY(window.mnuHistorico->isEnabled());
        // This only changes what the server will answer; the window's list becomes empty when the
        // next line reads it again.
        fixture.serverList({});
        window.sbtVerificarClick();
        QVERIFY(window.cdsServPres->isEmpty());
        QVERIFY(!window.mnuHistorico->isEnabled());
        // The key goes straight to the window, because openHistory() would insist on a dialog.
        // With the entry disabled, the shortcut must not reach the server at all.
        QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(fixture.server.callsTo(QStringLiteral("GetHistServPres")).isEmpty());
    }

    // A failed read shows the server's message and opens no dialog.
    void failedRead() {
        AuditWindow fixture(audit::kAuditor, {Csa{}});
        fixture.server.setDefault(QStringLiteral("GetHistServPres"),
                                  test::ScriptedAnswer::error(QStringLiteral("Falhou.")));
        // openHistory() cannot be used here either, since it fails when no dialog appears.
        // cleanup() then confirms that no window stayed open.
        QTest::keyClick(&fixture.window(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{QStringLiteral("Falhou.")});
    }
};

QTEST_MAIN(TestHistoryDialog)
#include "tst_history_dialog.moc"
