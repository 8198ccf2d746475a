/*
 * Tests what the main window reads and shows when its page is switched or its list moves to
 * another CSA. The tests load a list through the fixture, switch page or move, and compare the
 * recorded server calls, the boxes, the menu marks and the busy transitions with what is expected.
 * The calls depend on the page on screen: GetHorario for the data page, GetDescServPres for the
 * description, GetAtivProj and GetAtivCSA for the activities, while a move along the list also
 * reads GetPesqProjeto. A special answer has to be prepared before the action that reads it.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/forms/box_color.h"
#include "csa/forms/page_control.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tmaskedit.h"
#include "tst_browse_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace browse;
namespace Main = csa::Cli_kov01500;

namespace {

// The key arguments of the per-CSA calls for CSA n of the fixture.
QString employee(int n) {
    // These helpers repeat the defaults of csaRow(), so the two must change together; like it,
    // they suit n from 1 to 9. CSA 3, for example, is "0000000003", "C3", "00003" and 12 March
    // 2008.
    return QStringLiteral("000000000%1").arg(n);
}
QString client(int n) {
    return QStringLiteral("C%1").arg(n);
}
QString number(int n) {
    return QStringLiteral("0000%1").arg(n);
}
QDateTime serviceDate(int n) {
    return at(2008, 3, 10).addDays(n - 1);
}

// The key goes straight to the grid and moves the list by one row, as an operator would do on the
// list page.
void moveDown(TfrmContServAss& window) {
    QTest::keyClick(window.dbgPadrao, Qt::Key_Down);
}

} // namespace

class TestBrowsePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, and after each data row, when the local BrowseWindow has already been
    // destroyed and its window closed. The two flags are global, so a load that left one of them
    // off would change the tests that follow.
    void cleanup() {
        QVERIFY(noWindowLeftOpen());
        QVERIFY(!BusyIndicator::isOn());
        QVERIFY(Main::boEdita);
        QVERIFY(Main::boCarregaHorario);
    }

    // The data page reads the shift times of the current CSA and fills its own boxes.
    void dataPageLoadsShiftTimesAndFields_data() {
        // The mask depends on the person type and only changes what is shown: the stored
        // "12345678909" appears as "123.456.789-09". The foreign row has an empty mask, so its
        // registration must appear exactly as stored.
        QTest::addColumn<QString>("personType");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::newRow("person") << "F"
                                << "12345678909"
                                << "000.000.000-00;0;_"
                                << "123.456.789-09";
        QTest::newRow("company") << "J"
                                 << "12345678000195"
                                 << "00.000.000/0000-00;0;_"
                                 << "12.345.678/0001-95";
        QTest::newRow("foreign") << "E"
                                 << "AB-1234"
                                 << ""
                                 << "AB-1234";
    }

    void dataPageLoadsShiftTimesAndFields() {
        QFETCH(QString, personType);
        QFETCH(QString, registration);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList(
            {csaRow(1, {{"IDTPIJURCLIE", personType}, {"NRINSJURCLIE", registration}}), csaRow(2)});
        // Prepared after the list is loaded and before the click that reads it. From 08:00 to
        // 12:15 is 4 hours 15 minutes, the same as the 4.25 hours of QTHRAPROFATU, so both totals
        // checked below must read "4:15".
        screen.server.answer(QStringLiteral("GetHorario"),
                             horarioPacket({{"DTHRENTR1TUR", at(2008, 3, 10, 8)},
                                            {"DTHRSAID1TUR", at(2008, 3, 10, 12, 15)},
                                            {"QTHRAPROFATU", 4.25}}));
        screen.clickPage(window.tshFormulario);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QCOMPARE(screen.methods(), QStringList{"GetHorario"});
        // The order of the key arguments belongs to this call: company, employee, client, number,
        // date. GetDescServPres and GetAtivCSA take the same five values in other orders.
        QCOMPARE(screen.server.lastCall().args,
                 (QVariantList{"01", employee(1), client(1), number(1), serviceDate(1)}));
        QCOMPARE(screen.busy.kinds(), QList<int>{BusyReading});
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 10));
        // The weekday is worked out from the service date; 10 March 2008 was a Monday.
        QCOMPARE(window.edtDiaSemana->text(), QStringLiteral("Segunda"));
        QCOMPARE(window.cdsServPres->field(QStringLiteral("NRINSJURCLIE")).editMask(), mask);
        QCOMPARE(window.dbeCdCliente->displayText(), shown);
        QCOMPARE(window.horarioPont.medHrSai1->displayText(), QStringLiteral("12:15"));
        QCOMPARE(window.horarioPont.medTotal->text(), QStringLiteral("4:15"));
        QCOMPARE(window.horarioServ.medTotal->text(), QStringLiteral("4:15"));
        QCOMPARE(checkedPageEntries(window), QStringList{"mnuFormulario"});
        QVERIFY(screen.prompts.entries().isEmpty());
    }

    // On the list page a move reads nothing but the projects of the client; back on the data page the
    // detail of the CSA now current is read.
    void movingAlongTheListReadsOnlyTheProjects() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2), csaRow(3)});
        screen.clickPage(window.tshFormulario);
        screen.clickPage(window.tshFolhaDados);
        // Waits until the switch back to the list has settled, so that clear() drops the calls of
        // the first visit to the data page and only those of the moves are counted.
        QTRY_COMPARE(QApplication::focusWidget(), window.dbgPadrao);
        screen.clear();
        moveDown(window);
        moveDown(window);
        // recNo() counts from 0, so two moves down from the first row end on 2, the third CSA.
        QCOMPARE(window.cdsServPres->recNo(), 2);
        QCOMPARE(screen.methods(), (QStringList{"GetPesqProjeto", "GetPesqProjeto"}));
        const QList<test::RecordedCall> calls = screen.server.callsTo(QStringLiteral("GetPesqProjeto"));
        QCOMPARE(calls[0].args, (QVariantList{client(2), employee(2)}));
        QCOMPARE(calls[1].args, (QVariantList{client(3), employee(3)}));
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 10)); // still the first CSA's

        // A second clear() separates the page switch from the moves, so the single GetHorario
        // below can only come from opening the page. Its employee and date must be those of CSA 3:
        // 10 March plus two days.
        screen.clear();
        screen.clickPage(window.tshFormulario);
        QCOMPARE(screen.methods(), QStringList{"GetHorario"});
        QCOMPARE(screen.server.lastCall().args.at(1), QVariant(employee(3)));
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 12));
    }

    // On the data page every move reads the shift times of the new CSA.
    void movingOnTheDataPageReadsTheShiftTimes() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2)});
        screen.clickPage(window.tshFormulario);
        screen.clear();
        // Moves through the record set, since the grid is on the list page. The order of the calls
        // matters too: the shift times are read before the projects.
        window.cdsServPres->next();
        QCOMPARE(screen.methods(), (QStringList{"GetHorario", "GetPesqProjeto"}));
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 11));
        QCOMPARE(window.edtDiaSemana->text(), QStringLiteral("Terça"));
    }

    // A failed call inside the loader ends it there: the boxes keep what they showed, boEdita is back on.
    void failedLoadKeepsTheEarlierContents() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2)});
        // The first load gives the boxes contents that can be told from those of CSA 2: 08:00 to
        // 09:00 totals "1:00", and the date is 10 March, where CSA 2 would show 11 March and
        // "Terça".
        screen.server.answer(
            QStringLiteral("GetHorario"),
            horarioPacket({{"DTHRENTR1TUR", at(2008, 3, 10, 8)}, {"DTHRSAID1TUR", at(2008, 3, 10, 9)}}));
        screen.clickPage(window.tshFormulario);
        screen.clear();
        screen.server.fail(QStringLiteral("GetHorario"), QStringLiteral("Horário indisponível."));
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("nbtProximo")), Qt::LeftButton);
        // The list has moved although the load failed, so the current row is CSA 2 while the boxes
        // still show CSA 1. GetPesqProjeto, which follows GetHorario on a successful move, must be
        // missing from the calls.
        QCOMPARE(window.cdsServPres->recNo(), 1);
        QCOMPARE(screen.prompts.texts(PromptKind::Error), QStringList{"Horário indisponível."});
        QCOMPARE(screen.methods(), QStringList{"GetHorario"}); // nothing after the failure
        QVERIFY(Main::boEdita);
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 10));
        QCOMPARE(window.edtDiaSemana->text(), QStringLiteral("Segunda"));
        QCOMPARE(window.horarioPont.medTotal->text(), QStringLiteral("1:00"));
        // Each switching on needs its switching off, on the failing path as well; otherwise the
        // indicator would stay on after the error.
        QCOMPARE(screen.busy.onCount(), screen.busy.offCount());
    }

    // The description page reads the description; the reference takes input only without a project.
    void descriptionPage_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("referenceEnabled");
        QTest::newRow("tab, no project") << false << "" << true;
        QTest::newRow("tab, project") << false << "P1" << false;
        QTest::newRow("menu entry, no project") << true << "" << true;
        QTest::newRow("menu entry, project") << true << "P1" << false;
    }

    void descriptionPage() {
        QFETCH(bool, fromMenu);
        QFETCH(QString, project);
        QFETCH(bool, referenceEnabled);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1, {{"CDPROJETO", project}})});
        // Differs from the fixture's default text "Descrição", so finding it in the editor shows
        // that this answer was read.
        screen.server.answer(QStringLiteral("GetDescServPres"),
                             descriptionPacket(QStringLiteral("Implantação")));
        if (fromMenu)
            window.mnuDescricao->trigger();
        else
            screen.clickPage(window.tshDescricao);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshDescricao);
        QCOMPARE(screen.methods(), QStringList{"GetDescServPres"});
        // Here the client, number and date come first, then the company and the employee.
        QCOMPARE(screen.server.lastCall().args,
                 (QVariantList{client(1), number(1), serviceDate(1), "01", employee(1)}));
        QCOMPARE(window.dbeReferencia->isEnabled(), referenceEnabled);
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Implantação"));
        QCOMPARE(checkedPageEntries(window), QStringList{"mnuDescricao"});
    }

    // The activities page reads the project items and the CSA's activities under one busy indicator, then
    // the general activities from the general database.
    void activitiesPage_data() {
        QTest::addColumn<QDate>("limit");
        QTest::newRow("no future items") << QDate();
        QTest::newRow("future items up to a date") << QDate(2008, 4, 30);
    }

    void activitiesPage() {
        QFETCH(QDate, limit);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1, {{"CDPROJETO", "P1"}, {"NRBASELINEPR", "002"}})});
        // The limit is set before the page is opened because opening it sends the limit. With the
        // box left unchecked, the fourth argument of GetAtivProj must be a null QVariant instead
        // of a date.
        if (limit.isValid()) {
            window.ckbAtivFut->setChecked(true);
            window.depAtivFut->setDate(limit);
        }
        screen.clickPage(window.tshAtiv);
        QCOMPARE(screen.methods(), (QStringList{"GetAtivProj", "GetAtivCSA"}));
        const QList<test::RecordedCall>& calls = screen.server.calls();
        QCOMPARE(calls[0].args, (QVariantList{employee(1), "P1", "002",
                                              limit.isValid() ? QVariant(wallClock(limit)) : QVariant()}));
        QCOMPARE(calls[1].args, (QVariantList{"01", serviceDate(1), employee(1), client(1), number(1)}));
        // Two reads but one switching on: the indicator must not go off and on again between them.
        QCOMPARE(screen.busy.onCount(), 1);
        QVERIFY(window.qryAtivGer->Active());
        // The one record is the activity "0001" that the fixture inserts into the general
        // database.
        QCOMPARE(window.qryAtivGer->recordCount(), 1);
        QCOMPARE(checkedPageEntries(window), QStringList{"mnuAtividades"});
    }

    // Back on the list page the grid takes the focus.
    void listPageFocusesTheGrid() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1)});
        window.mnuDescricao->trigger();
        // Puts the focus on another control first, so that finding it on the grid afterwards is
        // the work of the page switch and not left over from the start.
        window.dbrDescServ->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.dbrDescServ);
        screen.clickPage(window.tshFolhaDados);
        QTRY_COMPARE(QApplication::focusWidget(), window.dbgPadrao);
        QCOMPARE(checkedPageEntries(window), QStringList{"mnuFolhaDados"});
    }

    // The first row's projects colour the project and baseline boxes; a later move does not change them.
    void projectBoxColoursFollowTheFirstRow_data() {
        QTest::addColumn<bool>("firstHasProjects");
        QTest::newRow("projects") << true;
        QTest::newRow("no projects") << false;
    }

    void projectBoxColoursFollowTheFirstRow() {
        QFETCH(bool, firstHasProjects);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        const DataPacket projects =
            packetOf(layouts::cdsPesqProjeto(), {{{"CDPROJETO", "P1"}, {"NMPROJETO", "Implantação"}}});
        const DataPacket none = packetOf(layouts::cdsPesqProjeto(), {});
        // The load reads this answer for the first row. The opposite one is prepared only after
        // loadList(), so that the move to the second row reads it.
        screen.server.answer(QStringLiteral("GetPesqProjeto"), firstHasProjects ? projects : none);
        screen.loadList({csaRow(1), csaRow(2)});
        const QColor expected = firstHasProjects ? requiredEntryColor() : normalWindowColor();
        QCOMPARE(window.inputControls().inputColor(window.dbeCdProjeto), expected);
        QCOMPARE(window.inputControls().inputColor(window.dbeCdBaseLine), expected);
        screen.server.answer(QStringLiteral("GetPesqProjeto"), firstHasProjects ? none : projects);
        moveDown(window);
        // The second row has projects exactly when the first has none, so this shows that the
        // projects were read again. The colour below must still be the one set by the first row.
        QCOMPARE(window.cdsPesqProjeto->isEmpty(), firstHasProjects);
        QCOMPARE(window.inputControls().inputColor(window.dbeCdProjeto), expected);
    }

    // "Confirmar CSA" follows the situation of the CSA the list stands on.
    void confirmationFollowsTheSituation() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1, {{"IDSITSERVPREST", "P"}}), csaRow(2, {{"IDSITSERVPREST", "C"}}),
                         csaRow(3, {{"IDSITSERVPREST", "R"}}), csaRow(4, {{"IDSITSERVPREST", "X"}}),
                         csaRow(5, {{"IDSITSERVPREST", "P"}, {"NRSEQUCHT", "00007"}})});
        QList<bool> enabled;
        // Row 0 is already current after the load, so its state may come from the load itself; the
        // later rows are reached by a move. The button and the menu entry must agree on each of
        // them.
        for (int row = 0; row < 5; ++row) {
            window.cdsServPres->moveTo(row);
            QCOMPARE(window.sbtOK->isEnabled(), window.mnuConfirmarCSA->isEnabled());
            enabled << window.mnuConfirmarCSA->isEnabled();
        }
        // Only situation "P" allows confirming; "C", "R" and "X" do not. The fifth row shows that
        // a CHT number does not take the permission away.
        QCOMPARE(enabled, (QList<bool>{true, false, false, false, true}));
    }
};

// QTEST_MAIN supplies main() and runs the private slots, taking a slot ending in _data as the
// source of rows for the test of the same name. The .moc include is needed because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TestBrowsePages)
#include "tst_browse_pages.moc"
