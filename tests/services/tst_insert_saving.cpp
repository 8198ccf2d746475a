/*
 * Drives the CSA window with simulated typing and clicks against a scripted server, then compares
 * the calls recorded there with the state of the window's record sets. The saving tests share one
 * path: fill the new CSA, clear what was recorded, script the server's answers, click confirm or
 * cancel, then inspect. The clearing matters because leaving a box can itself call the server, and
 * those calls would mix with the ones of the save. One helper does the filling, another supplies
 * the list that the window reads after a successful insertion.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/lib/orvane.h"
#include "csa/rtf/rtf.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_insert_fixture.h"

#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace csa;
using namespace insertion;
using State = RecordSet::State;

namespace {

// Every reference of a new CSA of Ana at C1 today typed in and checked, the reference text typed on the
// description page.
void enterEverything(NewCsa& csa) {
    TfrmContServAss& window = csa.window();
    // The client comes before its dependants: writing a client number empties the branch and the
    // proposal, so a later client entry would wipe them.
    csa.enterUpToClient();
    // Short codes are typed on purpose. The check on leaving a box pads them: "1" becomes branch
    // 0000000001, "2" representative 02, "100" proposal 0000000100.
    csa.typeAndLeave(window.dbeNrLicUso, QStringLiteral("1"));
    csa.typeAndLeave(window.dbeCdRepClie, QStringLiteral("2"));
    csa.typeAndLeave(window.dbeNrProp, QStringLiteral("100"));
    csa.typeAndLeave(window.dbeNrVersProp, QStringLiteral("01"));
    csa.typeAndLeave(window.dbeCdTipoServ, QStringLiteral("1"));
    // The description page stays in front on return, so callers can type into dbrDescServ at once
    // but must click back to tshFormulario before using its boxes.
    csa.clickPage(window.tshDescricao);
    csa.typeAndLeave(window.dbeReferencia, QStringLiteral("Visita mensal"));
    // A failed comparison here marks the test as failed but returns only from this helper; the
    // calling test carries on.
    QCOMPARE(csa.prompts.entries(), QList<RecordingPrompter::Entry>());
}

// The list as the server reads it after the insertion: the CSA of the set-up, Ana's CSA 00001 of today
// at C1 and branch 1, and the new one, 00002.
QList<QVariantMap> listAfterInsertion() {
    const QVariantMap ana{
        {"CDEMPRESA", "01"},    {"CDFUNC", "0000000123"},       {"NMFUNC", "Ana Lima"},
        {"CDCLIENTE", "C1"},    {"NRLICENCAUSO", "0000000001"}, {"DTSERVPREST", wallClock(fixedToday())},
        {"IDSITSERVPREST", "P"}};
    QVariantMap older = ana;
    // Inserting a map merges its keys into the copy, so this row differs from the new one only in
    // number, reference and inclusion text.
    older.insert({{"NRSERVPREST", "00001"}, {"DSREFERENCIA", "Antes"}});
    QVariantMap inserted = ana;
    inserted.insert({{"NRSERVPREST", "00002"},
                     {"DSREFERENCIA", "Visita mensal"},
                     {"DTINCLUSAO", "20/03/2008 10:00 por AUDITOR"}});
    // The new row comes last and shares employee, client and day with the one before it, so a
    // search on those three alone would stop at 00001.
    return {browse::csaRow(1), older, inserted};
}

} // namespace

class TestInsertSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function, failed ones included, when the test's own window
    // has already been destroyed.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // The insert command opens the data page of a new CSA: its boxes take input by their rules, the date
    // box first, and nothing of the CSA shown before is left on the page; nothing is asked of the server.
    void insertOpensAnEmptyDataPage() {
        browse::Screen screen(kAuditor, referenceTables());
        TfrmContServAss& window = screen.createWindow();
        // Gives the time boxes something to show: an entry at 08:00 appears as "0800", which the
        // insertion must then remove.
        screen.server.setDefault(QStringLiteral("GetHorario"),
                                 test::ScriptedAnswer::packet(
                                     browse::horarioPacket({{"DTHRENTR1TUR", browse::at(2008, 3, 10, 8)}})));
        screen.loadList({browse::csaRow(1, {{"NRINSJURCLIE", "12345678000195"}, {"IDTPIJURCLIE", "J"}})});
        screen.clickPage(window.tshFormulario);
        // These two checks prove that the boxes were filled beforehand; without them, the
        // emptiness checked later could pass on a page that never showed anything.
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 10));
        QCOMPARE(window.horarioPont.medHrEnt1->value(), QStringLiteral("0800"));
        // Drops the calls made while loading and showing the old CSA, so the final check on
        // methods covers the insert command alone.
        screen.clear();

        QVERIFY(window.sbtIncluir->isEnabled());
        QTest::mouseClick(window.sbtIncluir, Qt::LeftButton);
        QCOMPARE(window.cdsServPres->state(), State::Insert);
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QVERIFY(window.depDtServico->hasFocus());
        QVERIFY(window.depDtServico->isEmptyText());
        QCOMPARE(window.edtDiaSemana->text(), QString());
        QCOMPARE(window.horarioPont.medHrEnt1->value(), QString());
        QCOMPARE(window.dbeCdCliente->text(), QString());
        // The mask follows the client's person type, so one kept from the previous CSA would
        // misformat the number of a client of the other type.
        QCOMPARE(window.cdsServPres->field(QStringLiteral("NRINSJURCLIE")).editMask(), QString());
        // The casts give the list one element type; pointers to different widget classes would not
        // deduce to a common one.
        for (QWidget* box :
             {static_cast<QWidget*>(window.dbeCdFunc), static_cast<QWidget*>(window.dbeNrProp),
              static_cast<QWidget*>(window.dbeCdTipoServ), static_cast<QWidget*>(window.btpCliente)})
            QVERIFY(box->isEnabled());
        QVERIFY(!window.dbeNmFunc->isEnabled());
        QVERIFY(!window.pgcPadrao->isPageEnabled(window.tshAtiv));
        QVERIFY(screen.methods().isEmpty());
        window.sbtCancelar->click();
    }

    // The confirmed insertion goes to the server as one inserted row with every reference; the list read
    // again then stands on the new CSA, even beside an older CSA of the same employee, client and day.
    void postedInsertionComesBackCurrent() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        QStringList cacheRefreshes;
        // The hook is shared by the whole process and captures a local list by reference. It is
        // set before the filling, so the single SERVPREST refresh expected below also means that
        // typing refreshes nothing.
        const Orvane::LocalCacheHook previous =
            Orvane::setLocalCacheHook([&](const QStringList& names) { cacheRefreshes << names; });
        enterEverything(csa);
        csa.clear();
        csa.server.answerNull(QStringLiteral("SetServPres"));
        csa.server.answer(QStringLiteral("GetServPres"), browse::servPresPacket(listAfterInsertion()));
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        // Restored before the first check of this test, because a failing check returns at once
        // and would leave the hook pointing at a destroyed list.
        Orvane::setLocalCacheHook(previous);

        QCOMPARE(csa.prompts.entries(), QList<RecordingPrompter::Entry>());
        // Only the first two calls are fixed: the write, then the reading of the list. Calls that
        // follow the reading are left open.
        QCOMPARE(csa.methods().mid(0, 2), (QStringList{"SetServPres", "GetServPres"}));
        const test::RecordedCall stored = csa.server.callsTo(QStringLiteral("SetServPres")).first();
        QCOMPARE(stored.args.size(), 1);
        const QVariantMap row = test::insertedValues(stored.args.first());
        // PROPOSTA has no version after the dash because it is composed when the proposal box is
        // left, and the version is typed only afterwards. With version 01 already present it would
        // read "0000000100 - 01".
        const QVariantMap expected{{"CDEMPRESA", "01"},
                                   {"CDFUNC", "0000000123"},
                                   {"NMFUNC", "Ana Lima"},
                                   {"NRINSJURCLIE", "12345678000195"},
                                   {"CDCLIENTE", "C1"},
                                   {"NRLICENCAUSO", "0000000001"},
                                   {"CDINTECLIE", "02"},
                                   {"NMINTCLIENTE", "Rita Alves"},
                                   {"NRPROPOSKOV", "0000000100"},
                                   {"NRVERPROPKOV", "01"},
                                   {"PROPOSTA", "0000000100 - "},
                                   {"CDTIPOSERV", "001"},
                                   {"NRSEQAGESERV", "001"},
                                   {"NRSERVCONT", "001"},
                                   {"DSREFERENCIA", "Visita mensal"}};
        // Walks the expected keys only, so further columns in the sent row do not fail the test,
        // while a missing one reads as an empty string and does.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(row.value(it.key()).toString(), it.value().toString());
        QCOMPARE(row.value(QStringLiteral("DTSERVPREST")).toDateTime(), wallClock(fixedToday()));
        // The number is not sent. The window learns 00002 from the list it reads afterwards. A
        // column absent from the row passes here too.
        QVERIFY(row.value(QStringLiteral("NRSERVPREST")).isNull());
        QCOMPARE(csa.busy.kinds().first(), int(BusyWriting));
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(cacheRefreshes, QStringList{"SERVPREST"});

        QCOMPARE(window.cdsServPres->state(), State::Browse);
        // Nothing may stay pending after the save, or the next one would send the row again.
        QCOMPARE(window.cdsServPres->changeCount(), 0);
        QCOMPARE(window.cdsServPres->recordCount(), 3);
        QCOMPARE(csa.text("NRSERVPREST"), QStringLiteral("00002"));
        QCOMPARE(csa.text("DSREFERENCIA"), QStringLiteral("Visita mensal"));
    }

    // A description typed for the new CSA goes with it, in the same call, named by the CSA's key.
    void typedDescriptionGoesWithIt() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterEverything(csa);
        window.dbrDescServ->setFocus();
        QTest::keyClicks(window.dbrDescServ, QStringLiteral("Reuniao de abertura"));
        csa.clear();
        csa.server.answerNull(QStringLiteral("SetServPres"));
        csa.server.answer(QStringLiteral("GetServPres"), browse::servPresPacket(listAfterInsertion()));
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);

        const test::RecordedCall stored = csa.server.callsTo(QStringLiteral("SetServPres")).first();
        // The description travels as a second argument; without one, the call carries the CSA
        // alone.
        QCOMPARE(stored.args.size(), 2);
        const QVariantMap description = test::insertedValues(stored.args[1]);
        QCOMPARE(description.value(QStringLiteral("CDEMPRESA")).toString(), QStringLiteral("01"));
        QCOMPARE(description.value(QStringLiteral("CDFUNC")).toString(), QStringLiteral("0000000123"));
        QCOMPARE(description.value(QStringLiteral("CDCLIENTE")).toString(), QStringLiteral("C1"));
        QCOMPARE(description.value(QStringLiteral("DTSERVPREST")).toDateTime(), wallClock(fixedToday()));
        QTextDocument document;
        // The text is stored as RTF, so it is read back into a document and compared as plain
        // text, independent of the markup around it.
        rtf::read(description.value(QStringLiteral("DSSERVPREST")).toByteArray(), document);
        QCOMPARE(document.toPlainText(), QStringLiteral("Reuniao de abertura"));
        QCOMPARE(window.cdsDescServPres->changeCount(), 0);
        QVERIFY(!isEditing(window.cdsDescServPres->state()));
    }

    // The server refuses: its word reaches the user, the CSA stays in insertion with everything typed, and
    // once mended it is confirmed again.
    void refusedInsertionStaysTyped() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterEverything(csa);
        window.dbrDescServ->setFocus();
        QTest::keyClicks(window.dbrDescServ, QStringLiteral("Texto"));
        csa.clear();
        csa.server.fail(QStringLiteral("SetServPres"),
                        QStringLiteral("Filial (licença de uso) não cadastrada."), QStringLiteral("refused"));
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);

        QCOMPARE(csa.prompts.texts(PromptKind::Error),
                 QStringList{"Filial (licença de uso) não cadastrada."});
        // The list must not be read after a refusal, since loading it would replace the record
        // still being typed.
        QCOMPARE(csa.methods(), QStringList{"SetServPres"});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(window.cdsServPres->state(), State::Insert);
        // The row counts as still being typed, not as a pending change, so confirming again sends
        // one insertion and not two.
        QCOMPARE(window.cdsServPres->changeCount(), 0);
        QCOMPARE(csa.text("CDFUNC"), QStringLiteral("0000000123"));
        QCOMPARE(csa.text("NRLICENCAUSO"), QStringLiteral("0000000001"));
        QCOMPARE(csa.text("CDTIPOSERV"), QStringLiteral("001"));
        QCOMPARE(csa.text("DSREFERENCIA"), QStringLiteral("Visita mensal"));
        QCOMPARE(window.cdsDescServPres->state(), State::Insert);
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Texto"));

        csa.clickPage(window.tshFormulario);
        csa.typeAndLeave(window.dbeNrLicUso, QStringLiteral("2"));
        // Forgets the refused attempt; otherwise the first SetServPres found below would be the
        // old call with branch 0000000001.
        csa.clear();
        csa.server.answerNull(QStringLiteral("SetServPres"));
        // The scripted list still shows branch 1 for the new CSA, so the corrected branch is
        // checked in the sent row and not in the window.
        csa.server.answer(QStringLiteral("GetServPres"), browse::servPresPacket(listAfterInsertion()));
        QTest::mouseClick(window.sbtConfirmar, Qt::LeftButton);
        QCOMPARE(csa.prompts.entries(), QList<RecordingPrompter::Entry>());
        const test::RecordedCall stored = csa.server.callsTo(QStringLiteral("SetServPres")).first();
        QCOMPARE(test::insertedValues(stored.args[0]).value(QStringLiteral("NRLICENCAUSO")).toString(),
                 QStringLiteral("0000000002"));
        // The description typed before the refusal goes along again without being retyped.
        QCOMPARE(stored.args.size(), 2);
        QCOMPARE(window.cdsServPres->state(), State::Browse);
    }

    // Cancelling drops the new CSA and its description: the next save sends neither.
    void cancelledInsertionLeavesNothing() {
        NewCsa csa(kChief);
        TfrmContServAss& window = csa.window();
        enterEverything(csa);
        window.dbrDescServ->setFocus();
        QTest::keyClicks(window.dbrDescServ, QStringLiteral("Rascunho"));
        QTest::mouseClick(window.sbtCancelar, Qt::LeftButton);
        QCOMPARE(window.cdsServPres->state(), State::Browse);
        // Only the row loaded before the insertion remains.
        QCOMPARE(window.cdsServPres->recordCount(), 1);
        // A description left pending here would be sent with the next save of another CSA, so both
        // its changes and its editing state must be gone.
        QCOMPARE(window.cdsDescServPres->changeCount(), 0);
        QVERIFY(!isEditing(window.cdsDescServPres->state()));
        // Nothing was cleared in this test, so the check spans the filling as well; it looks for
        // the one write method because the entry checks may have made other calls.
        QVERIFY(!csa.methods().contains(QStringLiteral("SetServPres")));
    }
};

// Supplies main with an application object for the widgets. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInsertSaving)
#include "tst_insert_saving.moc"
