/*
 * Exercises the activities page of the CSA window with real mouse, keyboard and focus events
 * against a scripted server. One group double-clicks the project and general lists and looks into
 * the modal dialog while it is open; another moves the focus in and out of the option bar and
 * checks when GetAtivProj is called and with which date limit. The rest compares the texts the
 * grids display with the stored values. Tests that count server calls after a user action first go
 * through showActivitiesPage(), which puts the focus in a known place and then clears the calls
 * recorded so far.
 */
#include "activity_fixture.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/layouts.h"
#include "csa/forms/page_control.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tnumberedit.h"

#include <QCheckBox>
#include <QTest>

using namespace csa;
using namespace activitytest;
namespace Activity = csa::Cli_kov01503;

namespace {

// Reads the column through the grid's model with the display role, so the tests compare what the
// user sees, such as "45,50%", and not the stored value.
QStringList columnTexts(TDBGrid* grid, int column) {
    QStringList texts;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data(Qt::DisplayRole).toString();
    return texts;
}

// The window shown on its activities page, active, with the focus in `focus`.
void showActivitiesPage(WindowFixture& fixture, QWidget* focus) {
    TfrmContServAss& window = fixture.window;
    window.pgcPadrao->setActivePage(window.tshAtiv);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focus->setFocus(Qt::MouseFocusReason);
    // Focus arrives through the event loop, hence the retry. It must have settled before the calls
    // are cleared, or a fetch caused by this move could be counted as the test's own.
    QTRY_VERIFY(focus->hasFocus());
    fixture.server.clear();
}

// The same with the focus in the option bar's check box.
void showActivitiesPage(WindowFixture& fixture) {
    // Starts inside the option bar, so that the next move to a grid is a move out of it.
    showActivitiesPage(fixture, fixture.window.ckbAtivFut);
}

} // namespace

class TestActivitiesPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        // Objects released with deleteLater() go only when this event is delivered. Delivering it
        // here first means the check below sees just the windows that really remain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
    }

    // The dialog opens for a pending CSA with items in the project list, on the item under the cursor.
    void doubleClickOnTheProjectList_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("opens");
        QTest::newRow("pending CSA") << "P" << 2 << true;
        QTest::newRow("empty project list") << "P" << 0 << false;
        QTest::newRow("confirmed CSA") << "C" << 2 << false;
        QTest::newRow("CSA with a CHT") << "R" << 2 << false;
    }

    void doubleClickOnTheProjectList() {
        QFETCH(QString, situation);
        QFETCH(int, items);
        QFETCH(bool, opens);
        WindowFixture fixture(situation);
        QList<QVariantMap> rows;
        for (int i = 1; i <= items; ++i)
            rows << projectItemRow(QStringLiteral("0000%1").arg(i), QStringLiteral("Item %1").arg(i));
        fixture.loadProjectItems(rows);
        showActivitiesPage(fixture, fixture.window.dbgAtivProj);
        QObject context;
        int itemOnOpening = -1;
        // Filled in only while a dialog is open, so an empty text afterwards means that none
        // opened.
        QString kindOnOpening;
        // Must be registered before the double click: the dialog is modal, so doubleClickRow()
        // comes back only after this handler has closed it. The values are copied here because
        // they are wanted as they stood on opening.
        whenModal(&context, [&](QWidget* modal) {
            itemOnOpening = fixture.window.cdsAtivProj->recNo();
            kindOnOpening = Activity::stTipoAtiv;
            QVERIFY(qobject_cast<TfrmAtivCSA*>(modal));
            modal->close();
        });
        // Picks the last item: with two items that is row 1, and recNo() has to be 1 as well,
        // since both count from zero. With no items the row is -1, which matches no row.
        doubleClickRow(fixture.window.dbgAtivProj, items - 1);
        QCOMPARE(!kindOnOpening.isEmpty(), opens);
        if (opens) {
            QCOMPARE(kindOnOpening, QStringLiteral("PROJETO"));
            QCOMPARE(itemOnOpening, items - 1);
            QCOMPARE(fixture.server.methodNames(), QStringList{"GetAtivCSA"});
        } else {
            QVERIFY(fixture.server.calls().isEmpty());
        }
        QVERIFY(fixture.prompts.entries().isEmpty());
        fixture.window.close();
    }

    // A general activity of a pending CSA opens the dialog of that kind on the row under the cursor; a
    // double click beside the rows opens nothing.
    void doubleClickOnTheGeneralList_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("row"); // -1: below the last row
        QTest::addColumn<bool>("opens");
        QTest::newRow("pending CSA, third activity") << "P" << true << 2 << true;
        QTest::newRow("pending CSA, first activity") << "P" << true << 0 << true;
        QTest::newRow("below the rows") << "P" << true << -1 << false;
        QTest::newRow("empty general list") << "P" << false << 0 << false;
        QTest::newRow("confirmed CSA") << "C" << true << 2 << false;
        QTest::newRow("CSA with a CHT") << "R" << true << 2 << false;
    }

    void doubleClickOnTheGeneralList() {
        QFETCH(QString, situation);
        QFETCH(bool, listed);
        QFETCH(int, row);
        QFETCH(bool, opens);
        WindowFixture fixture(situation);
        TfrmContServAss& window = fixture.window;
        // Keeps the project list filled in every case, so a dialog that stays shut cannot be put
        // down to that list being empty.
        fixture.loadProjectItems({projectItemRow(QStringLiteral("00001"), QStringLiteral("Item"))});
        // The fixture comes with the general activities already loaded; closing the query is what
        // empties the list.
        if (!listed)
            window.qryAtivGer->Close();
        showActivitiesPage(fixture, window.dbgAtivGer);
        QObject context;
        QString generalOnOpening;
        QString kindOnOpening;
        // Starts as true, so the check below passes only if a dialog was really seen with its
        // percentage box disabled.
        bool percentOpen = true;
        whenModal(&context, [&](QWidget* modal) {
            generalOnOpening = window.qryAtivGer->field(QStringLiteral("NMATIVGERALCSA")).asString();
            kindOnOpening = Activity::stTipoAtiv;
            auto* dialog = qobject_cast<TfrmAtivCSA*>(modal);
            QVERIFY(dialog);
            percentOpen = dialog->nbePerc->isEnabled();
            modal->close();
        });
        if (row >= 0) {
            doubleClickRow(window.dbgAtivGer, row);
        } else {
            // Row 3 is the last of the four general activities. The point lies 5 pixels right of
            // and 8 below its lower left corner, and the check on the viewport makes sure it is
            // still visible empty space rather than a spot outside the grid.
            const QModelIndex last = window.dbgAtivGer->model()->index(3, 0);
            const QPoint below = window.dbgAtivGer->visualRect(last).bottomLeft() + QPoint(5, 8);
            QVERIFY(window.dbgAtivGer->viewport()->rect().contains(below));
            QTest::mouseDClick(window.dbgAtivGer->viewport(), Qt::LeftButton, {}, below);
        }
        QCOMPARE(!kindOnOpening.isEmpty(), opens);
        if (opens) {
            // In the order of the grid, so the expected name follows from the clicked row: row 2
            // gives "Visita", row 0 "Almoço".
            const QStringList names{"Almoço", "Deslocamento", "Visita", "Banco"};
            QCOMPARE(kindOnOpening, QStringLiteral("GERAIS"));
            QCOMPARE(generalOnOpening, names.at(row));
            QVERIFY(!percentOpen);
            QCOMPARE(fixture.server.methodNames(), QStringList{"GetAtivCSA"});
        } else {
            QVERIFY(fixture.server.calls().isEmpty());
        }
        QVERIFY(fixture.prompts.entries().isEmpty());
        window.close();
    }

    void optionCheckBoxOpensTheDate() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        QVERIFY(!window.depAtivFut->isEnabled());
        QVERIFY(window.depAtivFut->isEmptyText());
        QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
        QVERIFY(window.depAtivFut->isEnabled());
        // Typed as digits alone, day first: 20032008 becomes 20 March 2008.
        typeInto(window.depAtivFut, QStringLiteral("20032008"));
        QCOMPARE(window.depAtivFut->date(), QDate(2008, 3, 20));
        // Switching the option off has to empty the date as well as disable the box, so that no
        // earlier limit stays behind.
        QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
        QVERIFY(!window.depAtivFut->isEnabled());
        QVERIFY(window.depAtivFut->isEmptyText());
    }

    // Leaving the option bar fetches the project list again, without the busy indicator, with the option
    // date as the limit (empty while the option is off); the other lists stay.
    void leavingTheOptionBarRefetches_data() {
        QTest::addColumn<QString>("typedDate");
        QTest::addColumn<bool>("uncheckAfter");
        QTest::addColumn<QDateTime>("limit");
        QTest::newRow("option off") << "" << false << QDateTime();
        QTest::newRow("option on") << "20032008" << false << at(20);
        // The date is typed and then dropped by unchecking, so the limit must be empty again, as
        // if the option had never been on.
        QTest::newRow("option unchecked again") << "20032008" << true << QDateTime();
    }

    void leavingTheOptionBarRefetches() {
        QFETCH(QString, typedDate);
        QFETCH(bool, uncheckAfter);
        QFETCH(QDateTime, limit);
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        // This row is still there at the end, which shows that leaving the bar does not touch the
        // CSA's own activities.
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9))});
        showActivitiesPage(fixture);
        if (!typedDate.isEmpty()) {
            QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
            typeInto(window.depAtivFut, typedDate);
            if (uncheckAfter) {
                QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
                // The click has just disabled the date box that was typed into. The focus is put
                // back in the bar by hand, so that the move to the grid below really starts from
                // inside it.
                window.ckbAtivFut->setFocus(Qt::MouseFocusReason);
            }
        }
        // Checking, typing and unchecking all happen within the bar, so none of them may have
        // fetched anything.
        QVERIFY(fixture.server.calls().isEmpty());
        fixture.server.answer(
            QStringLiteral("GetAtivProj"),
            packetOf(layouts::cdsAtivProj(), {projectItemRow(QStringLiteral("00007"), "Futuro")}));
        window.dbgAtiv->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(window.dbgAtiv->hasFocus());
        QCOMPARE(fixture.server.methodNames(), QStringList{"GetAtivProj"});
        // A null limit is compared as an untyped QVariant(): a QVariant holding a null QDateTime
        // has a type and would not be equal to it.
        QCOMPARE(
            fixture.server.lastCall().args,
            (QVariantList{kEmployee, kProject, kBaseline, limit.isNull() ? QVariant() : QVariant(limit)}));
        QCOMPARE(fixture.busy.onCount(), 0);
        QCOMPARE(columnTexts(window.dbgAtivProj, 0), QStringList{"Futuro"});
        QCOMPARE(window.cdsAtivCSA->recordCount(), 1);
        window.close();
    }

    void movingWithinTheOptionBarFetchesNothing() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        showActivitiesPage(fixture);
        // Enables the date box first, since a disabled widget cannot take the focus.
        QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
        window.depAtivFut->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(window.depAtivFut->hasFocus());
        window.ckbAtivFut->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(window.ckbAtivFut->hasFocus());
        QVERIFY(fixture.server.calls().isEmpty());
        window.close();
    }

    // An invalid option date is reported when it is left and keeps the focus, so the bar is not left.
    void invalidOptionDateKeepsTheFocus() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        showActivitiesPage(fixture);
        QTest::mouseClick(window.ckbAtivFut, Qt::LeftButton);
        // February has no 31st, so the digits are accepted while typing and refused only when the
        // box is left.
        typeInto(window.depAtivFut, QStringLiteral("31022008"));
        window.dbgAtiv->setFocus(Qt::MouseFocusReason);
        // Checked without waiting, because the message comes up during the focus change itself;
        // the focus returns to the box later, hence the retry below.
        QCOMPARE(fixture.prompts.texts(PromptKind::Error),
                 QStringList{"\"31/02/2008\" não é uma data válida."});
        QTRY_VERIFY(window.depAtivFut->hasFocus());
        QVERIFY(fixture.server.calls().isEmpty());
        window.close();
    }

    // The old list is replaced only by an answer that arrives: when GetAtivProj fails, the
    // server's text is shown as an error and "Análise" stays in the grid.
    void refetchFailureKeepsTheList() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        fixture.loadProjectItems({projectItemRow(QStringLiteral("00001"), QStringLiteral("Análise"))});
        showActivitiesPage(fixture);
        fixture.server.fail(QStringLiteral("GetAtivProj"), QStringLiteral("Servidor indisponível."));
        window.dbgAtiv->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!fixture.prompts.entries().isEmpty());
        QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{"Servidor indisponível."});
        QCOMPARE(columnTexts(window.dbgAtivProj, 0), QStringList{"Análise"});
        window.close();
    }

    void generalActivityKinds() {
        WindowFixture fixture;
        QCOMPARE(columnTexts(fixture.window.dbgAtivGer, 0),
                 (QStringList{"Almoço", "Deslocamento", "Visita", "Banco"}));
        // The kinds stand in the same row order as the names above. "Visita" has no kind text to
        // show, so its cell is empty.
        QCOMPARE(columnTexts(fixture.window.dbgAtivGer, 1),
                 (QStringList{"Almoço", "Outros", "", "Saída eventual"}));
    }

    // A kind's text stores its code; any other text leaves the code as it was.
    void generalActivityKindFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Almoço") << "Almoço"
                                << "A";
        QTest::newRow("Outros") << "Outros"
                                << "O";
        QTest::newRow("Saída eventual") << "Saída eventual"
                                        << "S";
        // X is the code the record starts with, so finding it again means nothing was stored. The
        // next row shows that a code is not accepted in place of its text: "A" leaves X, while
        // "Almoço" stores A.
        QTest::newRow("other text") << "Reunião"
                                    << "X";
        QTest::newRow("code itself") << "A"
                                     << "X";
    }

    void generalActivityKindFromText() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        WindowFixture fixture;
        // A record set of the test's own with the layout of the general list: the handler works on
        // the field it is given, so the window's list stays out of it.
        RecordSet kinds(QStringLiteral("kinds"), layouts::qryAtivGer());
        kinds.loadPacket(
            packetOf(layouts::qryAtivGer(), {{{QStringLiteral("IDATIVGERALCSA"), QStringLiteral("X")}}}));
        // The record has to be in edit state before the handler can write to its field.
        kinds.edit();
        Field kind = kinds.field(QStringLiteral("IDATIVGERALCSA"));
        fixture.window.qryAtivGerIDATIVGERALCSASetText(kind, text);
        QCOMPARE(kind.asString(), stored);
    }

    // The activities of the CSA: start and end with date and time, the percentage, the billed flag.
    void activityListTexts() {
        WindowFixture fixture;
        // The second activity runs past midnight and ends at exactly 00:00 on the 11th; its end
        // must still show "00:00:00" and not the date alone. The third has a flag that is neither
        // yes nor no.
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9, 30)),
                                activityRow(at(10, 22), at(11, 0, 0), QStringLiteral("N")),
                                activityRow(at(11, 1), at(11, 2), QStringLiteral("X"))});
        TDBGrid* grid = fixture.window.dbgAtiv;
        QCOMPARE(columnTexts(grid, 1),
                 (QStringList{"10/03/2008 08:00:00", "10/03/2008 22:00:00", "11/03/2008 01:00:00"}));
        QCOMPARE(columnTexts(grid, 2),
                 (QStringList{"10/03/2008 09:30:00", "11/03/2008 00:00:00", "11/03/2008 02:00:00"}));
        QCOMPARE(columnTexts(grid, 3), (QStringList{"45,50%", "45,50%", "45,50%"}));
        // The default flag of activityRow() shows as "Sim" and N as "Não"; the unknown X gives an
        // empty cell instead of the raw letter.
        QCOMPARE(columnTexts(grid, 4), (QStringList{"Sim", "Não", ""}));
    }

    // With no record there is no time to format, so both fields must give an empty text rather
    // than some zero date.
    void emptyActivityListShowsNoTimes() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        QVERIFY(window.cdsAtivCSA->isEmpty());
        QCOMPARE(window.cdsAtivCSA->field(QStringLiteral("DTHRINIAPROCSA")).displayText(), QString());
        QCOMPARE(window.cdsAtivCSA->field(QStringLiteral("DTHRFIMAPROCSA")).displayText(), QString());
    }

    void projectListPercentage() {
        WindowFixture fixture;
        fixture.loadProjectItems({projectItemRow(QStringLiteral("00001"), QStringLiteral("Análise"))});
        QCOMPARE(columnTexts(fixture.window.dbgAtivProj, 3), QStringList{"12,50%"});
    }

    // The menu entry makes the page active and loads its lists.
    void menuEntryShowsThePage() {
        WindowFixture fixture;
        TfrmContServAss& window = fixture.window;
        QVERIFY(window.mnuAtividades->isEnabled());
        window.mnuAtividades->trigger();
        QCOMPARE(window.pgcPadrao->activePage(), window.tshAtiv);
        QVERIFY(window.mnuAtividades->isChecked());
        // The order counts: the project list is asked for first, then the activities of the CSA.
        QCOMPARE(fixture.server.methodNames(), (QStringList{"GetAtivProj", "GetAtivCSA"}));
    }
};

QTEST_MAIN(TestActivitiesPage)
#include "tst_activities_page.moc"
