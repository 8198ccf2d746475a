/*
 * Checks the list grid of the audit window: the pictures drawn for the codes, the verdict's texts,
 * when a cell accepts input, and what the keys do, together with typing in the observation memo.
 * Each test loads one or two CSAs through AuditWindow, with the codes under test, and acts by
 * mouse, by keyboard or directly on a field. Painted results are compared pixel by pixel against
 * the palette and a hue. Input results are read from the record set's state and stored values, and
 * where a save is made, from the change packet sent.
 */
#include "csa/data/recordset.h"
#include "csa/services/legend_pictures.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/painted.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "tst_audit_fixture.h"

#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace csa;
using audit::AuditWindow;
using audit::Csa;
using audit::kDateColumn;
using audit::kSituationColumn;
using audit::kVerdictColumn;

namespace {

// Hues of the pictures' ink (see legend_pictures.cpp), and where each picture is inked.
constexpr int kRed = 0;
// Hues are degrees on the colour circle, from 0 to 359.
constexpr int kGreen = 120;
constexpr int kYellow = 52;
// Outside the range of hues; marks a cell that must show no picture.
constexpr int kNone = -1;

// Distance on the circle, so that reds on both sides of 0 count as close: for 355 and 0, d is 355
// and the result is min(355, 5) = 5.
int hueDistance(int a, int b) {
    const int d = qAbs(a - b) % 360;
    return qMin(d, 360 - d);
}

// QColor built from a QRgb ignores the alpha, so the comparison rests on red, green and blue
// alone.
bool isOlive(QRgb pixel) {
    return QColor(pixel).rgb() == legendTransparentColor().rgb();
}

} // namespace

class TestAuditGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // Column 1 shows the situation's disc, column 2 the verdict's tick or cross, each on the cell's own
    // background with the olive corners showing that background.
    void picturesOfTheCodes_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cht");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("discHue");
        QTest::addColumn<int>("verdictHue");
        QTest::addColumn<QPoint>("verdictInk");
        QTest::addColumn<bool>("selected");
        // Runs the six cases once on the normal background and once on the highlight, since the
        // corners must show whichever is there.
        for (const bool selected : {false, true}) {
            // The suffix keeps the names of the two runs apart in the test log.
            const auto row = [selected](const char* name) -> QTestData& {
                const QString suffix = selected ? QStringLiteral(", selected") : QString();
                return QTest::newRow(qPrintable(QLatin1String(name) + suffix));
            };
            // "R" is red by itself, without a CHT number.
            row("R without CHT") << "R"
                                 << ""
                                 << "CO" << kRed << kGreen << QPoint(6, 12) << selected;
            // A CHT number outweighs the situation: "P" alone is green in a later row, here it is
            // red.
            row("P with CHT") << "P"
                              << "00012"
                              << "NC" << kRed << kRed << QPoint(7, 8) << selected;
            // Again the number decides, since "C" without it is yellow. An empty verdict has no
            // picture, so its ink point is a dummy.
            row("C with CHT") << "C"
                              << "00007"
                              << "" << kRed << kNone << QPoint() << selected;
            row("C") << "C"
                     << ""
                     << "NR" << kYellow << kNone << QPoint() << selected;
            // An unknown verdict code draws nothing, just as "NR" and the empty one do.
            row("P") << "P"
                     << ""
                     << "XX" << kGreen << kNone << QPoint() << selected;
            // An empty situation gets the same green disc as "P".
            row("empty") << ""
                         << ""
                         << "CO" << kGreen << kGreen << QPoint(6, 12) << selected;
        }
    }

    // Paints the grid and examines each cell twice over: the whole area for leftover olive or
    // stray paint, then one corner and one inked point of the picture.
    void picturesOfTheCodes() {
        QFETCH(QString, situation);
        QFETCH(QString, cht);
        QFETCH(QString, verdict);
        QFETCH(int, discHue);
        QFETCH(int, verdictHue);
        QFETCH(QPoint, verdictInk);
        QFETCH(bool, selected);
        // The first row exists to hold the current cell away from the cells under test; the codes
        // are in the second row.
        AuditWindow fixture(audit::kClerk, {Csa{{"CDFUNC", "0000000009"}}, Csa{{"IDSITSERVPREST", situation},
                                                                               {"NRSEQUCHT", cht},
                                                                               {"IDRESUAUDITCSA", verdict}}});
        TDBGrid* grid = fixture.window().dbgPadrao;
        const QModelIndex other = grid->recordSetModel()->index(0, kDateColumn);
        grid->setCurrentIndex(other);
        for (const int column : {kSituationColumn, kVerdictColumn}) {
            const QModelIndex cell = grid->recordSetModel()->index(1, column);
            // The current cell is the highlighted one. Either the tested cell takes that place or
            // it goes back to the date cell of the first row.
            grid->setCurrentIndex(selected ? cell : other);
            const Painted image(grid->viewport());
            QRect rect = grid->visualRect(cell);
            // QRect's right and bottom name the last pixel inside, and the loops below stop before
            // them. For a cell 20 high from 0, bottom goes from 19 to 18 and the last row examined
            // is 17.
            rect.adjust(0, 0, -1, -1); // the grid lines
            // The active colour group applies because the fixture has waited for the window to
            // become active.
            const QColor background =
                grid->palette().color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
            // Distance in pixels from the cell's left edge to the picture: the disc starts at 4,
            // the tick or cross at 40.
            const int left = column == kSituationColumn ? 4 : 40;
            const int hue = column == kSituationColumn ? discHue : verdictHue;
            // Counted from the picture's own corner, so the disc is probed 4 + 8 = 12 pixels into
            // the cell and 11 down.
            const QPoint ink = column == kSituationColumn ? QPoint(8, 11) : verdictInk;
            for (int y = rect.top(); y < rect.bottom(); ++y) {
                for (int x = rect.left(); x < rect.right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    QVERIFY2(!isOlive(pixel), qPrintable(QStringLiteral("olive at %1,%2").arg(x).arg(y)));
                    // Left of the picture, and everywhere in a cell without one, only the background.
                    if (x < rect.left() + left || hue == kNone)
                        QCOMPARE(QColor(pixel), background);
                }
            }
            // The picture's top left corner is transparent, so the cell's background must show
            // there, highlighted or not.
            QCOMPARE(QColor(image.pixel(rect.topLeft() + QPoint(left, 0))), background); // a corner
            if (hue != kNone) {
                const QColor inked = QColor(image.pixel(rect.topLeft() + QPoint(left, 0) + ink));
                // Ten degrees of tolerance on either side: for the yellow, hues from 42 to 62
                // pass.
                QVERIFY2(hueDistance(inked.hue(), hue) <= 10, qPrintable(inked.name()));
            }
        }
    }

    // With no row to draw the hook leaves the cell alone.
    void emptyListDrawsNoPicture() {
        // Calls the drawing hook directly with a cell description, as an empty grid would have no
        // cell to paint.
        AuditWindow fixture(audit::kClerk, {});
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        DrawCellInfo cell;
        cell.dataSet = fixture.window().cdsServPres;
        cell.fieldName = QStringLiteral("IDSITSERVPREST");
        // Differs from the white of the image, so even a plain background fill would be noticed.
        cell.background = Qt::blue;
        {
            // The enclosing block ends the painter before the pixels are read.
            QPainter painter(&image);
            fixture.window().dbgPadraoDrawColumnCell(painter, image.rect(), cell);
        }
        QCOMPARE(image.pixel(5, 5), QColor(Qt::white).rgb());
        // The point where the disc would have its ink, 4 + 8 across and 11 down.
        QCOMPARE(image.pixel(12, 11), QColor(Qt::white).rgb());
    }

    // Codes match exactly: lower case "co" has no text, and "NR" is blank like an empty code.
    void verdictTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("compliant") << "CO"
                                   << "Conforme";
        QTest::newRow("not compliant") << "NC"
                                       << "Não - Conforme";
        QTest::newRow("not reviewed") << "NR"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lower case") << "co"
                                    << "";
    }

    // The grid cell and the cell editor both read the verdict through its text.
    void verdictTexts() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        AuditWindow fixture(audit::kClerk, {Csa{{"IDRESUAUDITCSA", code}}});
        const QModelIndex cell = fixture.window().dbgPadrao->recordSetModel()->index(0, kVerdictColumn);
        // Both roles are compared, since showing the raw code in one of them would put "CO" where
        // the operator expects "Conforme".
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
        QCOMPARE(cell.data(Qt::EditRole).toString(), text);
    }

    // The way back is just as strict. A text that differs in case or spacing is stored as "NR",
    // and so is the code "NC" itself, because a text is expected and not a code.
    void verdictFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("compliant") << "Conforme"
                                   << "CO";
        QTest::newRow("not compliant") << "Não - Conforme"
                                       << "NC";
        QTest::newRow("other case") << "conforme"
                                    << "NR";
        QTest::newRow("other spacing") << "Não -  Conforme"
                                       << "NR";
        QTest::newRow("code itself") << "NC"
                                     << "NR";
        QTest::newRow("empty") << ""
                               << "NR";
    }

    void verdictFromText() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "NR"}}});
        // The record has to be in edit before a field can be set.
        fixture.list().edit();
        Field verdict = fixture.list().field(QStringLiteral("IDRESUAUDITCSA"));
        verdict.setText(text);
        // asString gives the stored code, whereas setText took the displayed text.
        QCOMPARE(verdict.asString(), stored);
        // Drops the edit, so the fixture closes a window with nothing pending.
        fixture.list().cancel();
    }

    // The grid is open for input on the verdict column of a record open to the operator, nowhere else.
    void editingSwitch_data() {
        // The auditor column goes into CDOPERAUDITCSA, the operator recorded on the CSA. An empty
        // value or the operator's own code leaves the record open; another's code, or the same one
        // in other case, closes it.
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("auditor");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editing");
        QTest::newRow("auditor, verdict") << audit::kAuditor << "" << kVerdictColumn << true;
        QTest::newRow("auditor, own verdict") << audit::kAuditor << audit::kAuditor << kVerdictColumn << true;
        QTest::newRow("auditor, another's") << audit::kAuditor << "OUTRO" << kVerdictColumn << false;
        QTest::newRow("auditor, other case") << audit::kAuditor << "auditor" << kVerdictColumn << false;
        QTest::newRow("auditor, date") << audit::kAuditor << "" << kDateColumn << false;
        QTest::newRow("auditor, situation") << audit::kAuditor << "" << kSituationColumn << false;
        // The record is open here, so the missing permission alone keeps the grid closed.
        QTest::newRow("no audit permission") << audit::kManager << "" << kVerdictColumn << false;
    }

    void editingSwitch() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, auditor);
        QFETCH(int, column);
        QFETCH(bool, editing);
        AuditWindow fixture(operatorCode, {Csa{{"CDOPERAUDITCSA", auditor}}});
        TDBGrid* grid = fixture.window().dbgPadrao;
        // Starts from a different column so that the second click is a real change of cell: from
        // the verdict when the date is tested, from the date otherwise.
        fixture.clickCell(0, column == kDateColumn ? kVerdictColumn : kDateColumn);
        fixture.clickCell(0, column);
        QCOMPARE(grid->isEditing(), editing);
        // A closed cell is simply not editable; the operator gets no message about it.
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    void verdictKeys_data() {
        // An empty stored value means that the key must be dropped.
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("C") << 'C' << "CO";
        QTest::newRow("c") << 'c' << "CO";
        QTest::newRow("N") << 'N' << "NC";
        QTest::newRow("n") << 'n' << "NC";
        QTest::newRow("other letter") << 'x' << "";
        QTest::newRow("digit") << '1' << "";
        QTest::newRow("space") << ' ' << "";
    }

    // C and N put the record into edit and set the verdict; any other character is dropped.
    void verdictKeys() {
        QFETCH(char, key);
        QFETCH(QString, stored);
        // Starts from "NR", which neither key stores, so a change is always visible.
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "NR"}, {"DSOBSAUDITCSA", "ok"}}});
        fixture.clickCell(0, kVerdictColumn);
        QTest::keyClick(fixture.window().dbgPadrao, key);
        if (stored.isEmpty()) {
            // A dropped key leaves no trace: no edit begun, no value changed, no cell editor
            // opened.
            QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
            QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("NR"));
            QVERIFY(!fixture.window().dbgPadrao->isEditorOpen());
        } else {
            QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
            QCOMPARE(fixture.text("IDRESUAUDITCSA"), stored);
            // A second key in the open cell editor goes the same way, and the post stores the last one.
            const QString flipped = stored == "CO" ? QStringLiteral("NC") : QStringLiteral("CO");
            // The first key has opened the cell editor, which now holds the focus. After 'c' has
            // stored "CO", 'n' has to turn it into "NC".
            QTest::keyClick(QApplication::focusWidget(), stored == "CO" ? 'n' : 'c');
            QCOMPARE(fixture.text("IDRESUAUDITCSA"), flipped);
            // Saves with the cell editor still open, so the last key must already be in the
            // record.
            QTest::mouseClick(fixture.window().sbtConfirmar, Qt::LeftButton);
            const QList<audit::SentChange> sent = fixture.sentChanges(QStringLiteral("SetServPres"));
            // Two keys but one change: the first verdict is overwritten before anything is sent.
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0].changed.value(QStringLiteral("IDRESUAUDITCSA")).toString(), flipped);
            QVERIFY(fixture.prompts.entries().isEmpty());
            // Leaves before the closing checks, which expect that nothing was saved.
            return;
        }
        QVERIFY(fixture.prompts.entries().isEmpty());
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetServPres")).isEmpty());
    }

    // A verdict key re-evaluates the switch before the grid sees the key: the switch stood off after a
    // row closed to the operator, and the key still opens the cell editor on an open row.
    void verdictKeySwitchesEditingOnBeforeTheGrid() {
        // The first row belongs to another operator and is closed; the second has no auditor and
        // is open.
        AuditWindow fixture(audit::kAuditor,
                            {Csa{{"CDOPERAUDITCSA", "OUTRO"}}, Csa{{"CDFUNC", "0000000002"}}});
        TDBGrid* grid = fixture.window().dbgPadrao;
        fixture.clickCell(0, kDateColumn);
        // Entering the verdict cell of the closed row is what turns the switch off.
        fixture.clickCell(0, kVerdictColumn);
        QVERIFY(!grid->isEditing());
        QTest::keyClick(grid, 'c'); // refused by the edit guard, silently
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QString());
        QTest::keyClick(grid, Qt::Key_Down); // a move to another row leaves the switch as it was
        QCOMPARE(fixture.text("CDFUNC"), QStringLiteral("0000000002"));
        // Confirms the starting point: an open row is current, yet the switch is still off. If it
        // were on already, the key below would prove nothing.
        QVERIFY(!grid->isEditing());
        QTest::keyClick(grid, 'c');
        QCOMPARE(fixture.list().state(), RecordSet::State::Edit);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("CO"));
        // No click came in between, so the key itself turned the switch on, and early enough for
        // the same key to open the editor.
        QVERIFY(grid->isEditing());
        QVERIFY(grid->isEditorOpen());
        QVERIFY(fixture.prompts.entries().isEmpty());
    }

    // Elsewhere in the grid the keys are the grid's: nothing is dropped or recorded.
    void keysOnOtherColumnsChangeNothing() {
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", "NR"}}});
        fixture.clickCell(0, kDateColumn);
        // Sends both verdict keys with the date column current; either one taken as a verdict
        // would put the record into edit.
        QTest::keyClicks(fixture.window().dbgPadrao, QStringLiteral("cn"));
        QCOMPARE(fixture.list().state(), RecordSet::State::Browse);
        QCOMPARE(fixture.text("IDRESUAUDITCSA"), QStringLiteral("NR"));
    }

    // "NR" alone blocks typing; a CSA with no verdict at all accepts it.
    void observationTyping_data() {
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("typed");
        QTest::newRow("not reviewed") << "NR" << false;
        QTest::newRow("compliant") << "CO" << true;
        QTest::newRow("not compliant") << "NC" << true;
        QTest::newRow("none") << "" << true;
    }

    // No observation is typed for "NR"; otherwise typing edits the record.
    void observationTyping() {
        QFETCH(QString, verdict);
        QFETCH(bool, typed);
        AuditWindow fixture(audit::kAuditor, {Csa{{"IDRESUAUDITCSA", verdict}, {"DSOBSAUDITCSA", "ok"}}});
        TDBMemo* memo = fixture.window().dbmObservAudit;
        memo->setFocus();
        // Puts the cursor behind the existing "ok", so the typed text is appended.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" sim"));
        // Deletion is tested along with typing. When allowed, "ok" plus " sim" less one character
        // gives "ok si"; when blocked, Backspace must not shorten "ok" either.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(memo->toPlainText(), typed ? QStringLiteral("ok si") : QStringLiteral("ok"));
        // The text alone would not do: a refused key must not start an edit that leaves the record
        // to be saved or cancelled.
        QCOMPARE(fixture.list().state(), typed ? RecordSet::State::Edit : RecordSet::State::Browse);
        QVERIFY(fixture.prompts.entries().isEmpty());
    }
};

QTEST_MAIN(TestAuditGrid)
#include "tst_audit_grid.moc"
