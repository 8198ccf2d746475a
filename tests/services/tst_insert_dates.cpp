/*
 * Checks the service date box during the insertion of a CSA: when a typed date reaches the record,
 * what a new date clears and which checks run when the box is left. NewCsa supplies a window
 * already inserting, a clock set to 20/03/2008 and a server that answers from a list of agenda
 * entries. type() keeps the focus in the box while typeAndLeave() moves it away, and that
 * difference matters because the server is asked only on leaving. The last test uses a browsing
 * window instead, where a date shown in the box must clear nothing.
 */
#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_insert_fixture.h"

#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace insertion;

namespace {

const QString kNoAgenda = QStringLiteral("Não existe agenda cadastrada para a data de serviço informada.");
const QString kDeadline = QStringLiteral(
    "A diferença de dias entre a data de serviço e a data de hoje deve ser de, no máximo, 7 dias.");
const QString kFuture = QStringLiteral("Data de serviço deve ser menor ou igual à data de hoje.");

// The box is typed into without separators: 13/03/2008 goes in as "13032008".
QString digits(QDate date) {
    return date.toString(QStringLiteral("ddMMyyyy"));
}

} // namespace

class TestInsertDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // A new date voids the employee chosen for the old one, with everything that hangs on the employee.
    void changingTheDateEmptiesTheEmployee() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        // Establishes that the fields are filled; otherwise the checks for emptiness below would
        // also pass on a record that never held anything.
        QCOMPARE(csa.text("CDFUNC"), QStringLiteral("0000000123"));
        QCOMPARE(csa.text("CDCLIENTE"), QStringLiteral("C1"));

        // The clearing is expected from the typing alone, so the box is not left here.
        csa.type(window.depDtServico, QStringLiteral("14032008"));
        QCOMPARE(window.dbeCdFunc->text(), QString());
        // The employee is checked in the box and in the record, since clearing only one would
        // leave the two out of step.
        QVERIFY(csa.record().field(QStringLiteral("CDFUNC")).isNull());
        QCOMPARE(csa.text("NMFUNC"), QString());
        QCOMPARE(csa.text("NRINSJURCLIE"), QString());
        QCOMPARE(csa.text("CDCLIENTE"), QString());
        QCOMPARE(csa.record().field(QStringLiteral("DTSERVPREST")).asDateTime(), wallClock({2008, 3, 14}));
        QCOMPARE(window.edtDiaSemana->text(), QStringLiteral("Sexta"));
    }

    // The date reaches the record, and the week day its box, only once the date is whole.
    void weekDayWaitsForTheWholeYear_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("weekDay");
        QTest::addColumn<QDate>("stored");
        // The digits run day, month, year, so "2003" is 20/03 without a year. An invalid QDate()
        // stands for a date that must not be stored.
        QTest::newRow("day and month") << "2003"
                                       << "" << QDate();
        QTest::newRow("three year digits") << "2003200"
                                           << "" << QDate();
        QTest::newRow("fourth year digit") << "20032008"
                                           << "Quinta" << QDate(2008, 3, 20);
        // Eight digits are not enough by themselves: 31/02/2008 is complete but no real day, so
        // neither the record nor the week day is filled.
        QTest::newRow("no such day") << "31022008"
                                     << "" << QDate();
        QTest::newRow("Sunday") << "16032008"
                                << "Domingo" << QDate(2008, 3, 16);
    }

    void weekDayWaitsForTheWholeYear() {
        QFETCH(QString, typed);
        QFETCH(QString, weekDay);
        QFETCH(QDate, stored);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.type(window.depDtServico, typed);
        QCOMPARE(window.edtDiaSemana->text(), weekDay);
        QCOMPARE(csa.record().field(QStringLiteral("DTSERVPREST")).asDateTime(), wallClock(stored));
        // The focus never left the box, so nothing may have been asked of the server yet.
        QVERIFY(csa.methods().isEmpty());
    }

    // Leaving the box checks the agenda first, then the deadline (unless the operator holds "ACSA"),
    // then the future, for every operator. Today is 20/03/2008.
    void leavingTheDateBoxChecksIt_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("scheduled"); // the fixture's agenda is given an entry on that date
        QTest::addColumn<QString>("message");
        const QDate now = fixedToday();
        QTest::newRow("today") << kAuditor << now << true << "";
        // The limit is inclusive: 13/03/2008 is 7 days back and passes, while 12/03/2008 is 8 days
        // back and is refused unless the operator holds "ACSA".
        QTest::newRow("today - 7") << kAuditor << now.addDays(-7) << true << "";
        QTest::newRow("today - 8") << kAuditor << now.addDays(-8) << true << kDeadline;
        QTest::newRow("today - 8 with ACSA") << kManager << now.addDays(-8) << true << "";
        QTest::newRow("today - 30 with ACSA") << kManager << now.addDays(-30) << true << "";
        QTest::newRow("tomorrow") << kAuditor << now.addDays(1) << true << kFuture;
        // "ACSA" lifts the deadline but not the ban on future dates, so both operators get the
        // same message for 21/03/2008.
        QTest::newRow("tomorrow with ACSA") << kManager << now.addDays(1) << true << kFuture;
        QTest::newRow("no agenda within the deadline") << kAuditor << now.addDays(-2) << false << kNoAgenda;
        // This row fixes the order of the checks: 10 days back breaks the deadline as well, yet
        // only the agenda message is expected.
        QTest::newRow("no agenda past the deadline") << kAuditor << now.addDays(-10) << false << kNoAgenda;
        QTest::newRow("no agenda tomorrow") << kManager << now.addDays(1) << false << kNoAgenda;
    }

    void leavingTheDateBoxChecksIt() {
        QFETCH(QString, operatorCode);
        QFETCH(QDate, date);
        QFETCH(bool, scheduled);
        QFETCH(QString, message);
        NewCsa csa(operatorCode);
        TfrmContServAss& window = csa.window();
        // For an unscheduled date the entry moves one year ahead, so the agenda is not empty but
        // has nothing on the day asked for.
        csa.agenda = {
            {QStringLiteral("0000000124"), QStringLiteral("C1"), scheduled ? date : date.addYears(1)}};
        csa.typeAndLeave(window.depDtServico, digits(date));

        QCOMPARE(csa.methods(), QStringList{"GetProposta"});
        const QVariantList args = csa.server.lastCall().args;
        QCOMPARE(args.size(), 9);
        // The first eight arguments are four pairs of a value and a flag. Each value is empty and
        // each flag "T", so only the date in the ninth argument narrows the search.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(args[i].toString(), i % 2 ? QStringLiteral("T") : QString());
        QCOMPARE(args[8].toDateTime(), wallClock(date));
        QCOMPARE(csa.busy.kinds(), QList<int>{BusyReading});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(csa.prompts.texts(PromptKind::Error),
                 message.isEmpty() ? QStringList() : QStringList{message});
        // A refused date is not erased: record and box keep it, and only the focus tells the cases
        // apart, staying in the box when there is a message.
        QCOMPARE(csa.record().field(QStringLiteral("DTSERVPREST")).asDateTime(), wallClock(date));
        QCOMPARE(window.depDtServico->date(), date);
        QCOMPARE(window.depDtServico->hasFocus(), !message.isEmpty());
    }

    // "Today" is read at every check, not once.
    void todayIsTakenAtEachCheck() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.typeAndLeave(window.depDtServico, QStringLiteral("13032008"));
        QVERIFY(csa.prompts.entries().isEmpty());
        // At 00:05 on 21/03/2008 the same 13/03/2008 is 8 days back instead of 7. The default
        // agenda has an entry on that day, so the deadline is what refuses it.
        csa.clock.set(wallClock({2008, 3, 21}, QTime(0, 5)));
        csa.typeAndLeave(window.depDtServico, QStringLiteral("13032008"));
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{kDeadline});
    }

    // An empty box is no date to check; an invalid one is reported by the box before anything is asked.
    void emptyOrInvalidDateAsksNoServer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks") << "  " << QStringList();
        QTest::newRow("no such day") << "31022008" << QStringList{"\"31/02/2008\" não é uma data válida."};
        // Six digits are not completed to 2008; the box reports the date as it shows it,
        // "20/03/08".
        QTest::newRow("two-digit year") << "200308" << QStringList{"\"20/03/08\" não é uma data válida."};
    }

    void emptyOrInvalidDateAsksNoServer() {
        QFETCH(QString, typed);
        QFETCH(QStringList, errors);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.typeAndLeave(window.depDtServico, typed);
        QVERIFY(csa.methods().isEmpty());
        QCOMPARE(csa.prompts.texts(PromptKind::Error), errors);
        QCOMPARE(window.depDtServico->hasFocus(), !errors.isEmpty());
        // Neither an empty nor an invalid entry may leave a date in the record.
        QVERIFY(csa.record().field(QStringLiteral("DTSERVPREST")).isNull());
    }

    // The server's failure reaches the user; the indicator is off and the date is kept, focus in its box.
    void agendaFailureKeepsTheDate() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.server.fail(QStringLiteral("GetProposta"), QStringLiteral("Banco de dados indisponível."));
        // Today is in the default agenda and within both limits, so the only possible message is
        // the server's own.
        csa.typeAndLeave(window.depDtServico, QStringLiteral("20032008"));
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{"Banco de dados indisponível."});
        QVERIFY(!BusyIndicator::isOn());
        // The indicator must be switched off on the failing path too, and once only.
        QCOMPARE(csa.busy.offCount(), 1);
        QVERIFY(window.depDtServico->hasFocus());
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QCOMPARE(window.depDtServico->date(), fixedToday());
    }

    // A date refused when the user leaves the box for another page brings the data page back, with the
    // focus in the date box.
    void refusedDateBringsTheDataPageBack() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        // 21/03/2008 is in the future and also missing from the default agenda. The agenda is
        // checked first, hence kNoAgenda rather than kFuture.
        csa.type(window.depDtServico, QStringLiteral("21032008"));
        csa.clickPage(window.tshDescricao);
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{kNoAgenda});
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        // The focus may come back only after pending events are processed, so it is polled rather
        // than tested once.
        QTRY_VERIFY(window.depDtServico->hasFocus());
    }

    // Outside an insertion the box only follows the record: showing another CSA's date on the data page
    // resets nothing, even while that CSA is edited.
    void showingTheDateOfAnEditedCsaKeepsItsEmployee() {
        browse::BrowseWindow screen(kChief);
        TfrmContServAss& window = screen.window();
        screen.loadList({browse::csaRow(1), browse::csaRow(2)});
        // Showing the data page for the first CSA puts its date in the box. Moving to the second
        // CSA with that page hidden means the box gets a different date when the page returns.
        screen.clickPage(window.tshFormulario);
        screen.clickPage(window.tshDescricao);
        window.cdsServPres->next();
        window.dbrDescServ->setFocus();
        QTest::keyClicks(window.dbrDescServ, QStringLiteral("mais"));
        // The typing has to start an edit, because the case of interest is a date change in the
        // box while the record can be written.
        QCOMPARE(window.cdsServPres->state(), RecordSet::State::Edit);
        screen.clickPage(window.tshFormulario);
        QCOMPARE(window.depDtServico->date(), QDate(2008, 3, 11));
        QCOMPARE(window.cdsServPres->field(QStringLiteral("CDFUNC")).asString(),
                 QStringLiteral("0000000002"));
        QCOMPARE(window.dbeCdFunc->text(), QStringLiteral("0000000002"));
        // Ends the edit, so that no unsaved change is left when the window goes away.
        window.sbtCancelar->click();
    }
};

QTEST_MAIN(TestInsertDates)
#include "tst_insert_dates.moc"
