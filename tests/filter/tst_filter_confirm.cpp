/*
 * Presses the filter dialog's confirm and cancel buttons against a scripted server, then checks
 * what the GetServPres call carried and what state it left behind. A test queues the server's
 * answer first, because the read runs inside the click, then passes openFilter a lambda that fills
 * in the dialog and clicks. The lambda stores what it sees in locals and the checks follow once
 * openFilter returns, since a failing QVERIFY inside a lambda would leave the lambda and not the
 * test. Three places hold state to compare: the namespace-level Filtro, the dialog's own
 * dtPeriodoIni and dtPeriodoFin, and the main window's cdsServPres.
 */
#include "csa/data/datetime.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "filter_screen.h"

#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace csa;
using namespace csa::test;
namespace Main = csa::Cli_kov01500;
namespace Filter = csa::Cli_kov01501;

namespace {

// One space, not an empty string. A confirm sends this for a text that does not apply, while a
// cancel sends "" for its four texts, so the two must not be swapped in expected values.
const QString kBlank = QStringLiteral(" ");
const QString kAll = QStringLiteral("T");
// An invalid date becomes a null QVariant, so args({}, {}, ...) describes a call whose period was
// never set.
QVariant dateArg(QDate date) {
    return date.isValid() ? QVariant(wallClock(date)) : QVariant();
}

// The order is the call's parameter order: 0 and 1 are the dates, then 2 stEmpresa, 3 stTodasEmp,
// 4 stFuncionario, 5 stTodosFunc. The ref() indexes in the tests below count the same way.
QVariantList args(QDate first, QDate last, const QStringList& texts) {
    QVariantList values{dateArg(first), dateArg(last)};
    for (const QString& text : texts)
        values.append(text);
    return values;
}

// Types digits without separators, day first: 1 March 2008 goes in as "01032008". It takes real
// dates, so tests that need malformed input call typeDate themselves.
void setPeriod(TfrmFiltroContServAss& dialog, QDate first, QDate last) {
    typeDate(dialog.depDtServIni, first.toString(QStringLiteral("ddMMyyyy")));
    typeDate(dialog.depDtServFin, last.toString(QStringLiteral("ddMMyyyy")));
}

} // namespace

// The tests count on Filtro and the dialog's period being unset when a test function or data row
// starts; a value left over from an earlier confirm would break the expectations on null periods
// and empty texts.
class TestFilterConfirm : public FilterScreenTest {
    Q_OBJECT
private Q_SLOTS:
    // In the texts column, choosing everything gives a blank list followed by "T", and choosing a
    // list gives the picked codes followed by a blank, first for companies and then for employees.
    void confirmReadsTheListWithTheDialogInFiltro_data() {
        QTest::addColumn<bool>("companyList");
        QTest::addColumn<bool>("employeeList");
        QTest::addColumn<QString>("pickedCompanies");
        QTest::addColumn<QString>("pickedEmployees");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("texts");
        const QDate march1(2008, 3, 1);
        const QDate march10(2008, 3, 10);
        // Start and end on the same day is the boundary of the date order check, and it must pass.
        QTest::newRow("all of both, one day")
            << false << false << ""
            << "" << march10 << march10 << QStringList{kBlank, kAll, kBlank, kAll};
        // Picks are present but the list options are not chosen, so the codes must stay out of the
        // call and blank plus "T" must go instead.
        QTest::newRow("all of both, earlier picks left aside")
            << false << false << "_C1_"
            << "_0000000001_" << march1 << march10 << QStringList{kBlank, kAll, kBlank, kAll};
        QTest::newRow("company list")
            << true << false << "_C1_,_C2_"
            << "" << march1 << march10 << QStringList{"_C1_,_C2_", kBlank, kBlank, kAll};
        QTest::newRow("employee list")
            << false << true << ""
            << "_0000000002_" << march1 << march10 << QStringList{kBlank, kAll, "_0000000002_", kBlank};
        // Crossing the year shows that the period is compared as dates: as typed text, "31122008"
        // would sort after "01012009" and the confirm would be refused.
        QTest::newRow("both lists, across a year")
            << true << true << "_C3_"
            << "_0000000001_,_0000000002_" << QDate(2008, 12, 31) << QDate(2009, 1, 1)
            << QStringList{"_C3_", kBlank, "_0000000001_,_0000000002_", kBlank};
    }

    void confirmReadsTheListWithTheDialogInFiltro() {
        QFETCH(bool, companyList);
        QFETCH(bool, employeeList);
        QFETCH(QString, pickedCompanies);
        QFETCH(QString, pickedEmployees);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, texts);
        ScriptedServer& server = m_screen->server;
        // The picks go straight into the variables the confirm takes them from, with no search
        // run. They are compared again at the end, because a confirm must leave them alone even
        // when they are not used.
        Filter::stListaEmp = pickedCompanies;
        Filter::stListaFunc = pickedEmployees;
        server.answer(kGetServPres, servPresPacket({"C1", "C2"}));
        BusyProbe busy;
        QPointer<TfrmFiltroContServAss> seen;
        bool closedByConfirm = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            seen = &dialog;
            // Drops whatever opening the dialog recorded, so the busy and prompt checks below
            // speak about the confirm.
            busy.clear();
            m_screen->prompts.clear();
            // Without a click the dialog stays on its starting choice, which the expected "T"
            // shows to be the one for everything.
            if (companyList)
                click(dialog.rbtListaEmp);
            if (employeeList)
                click(dialog.rbtListaFunc);
            setPeriod(dialog, first, last);
            click(dialog.sbtConfirma);
            closedByConfirm = !dialog.isVisible();
        });
        QVERIFY(closedByConfirm);
        // The pointer is still set because the dialog is hidden and not destroyed, which lets its
        // period be read after it closed.
        QVERIFY(seen);
        const QList<RecordedCall> calls = server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 1);
        // The answer has no ref() values here, so the call's arguments and Filtro afterwards must
        // hold the same values.
        QCOMPARE(calls[0].args, args(first, last, texts));
        const TFILTRO& filtro = Filter::Filtro;
        QCOMPARE(filtro.dtServIni, wallClock(first));
        QCOMPARE(filtro.dtServFin, wallClock(last));
        QCOMPARE((QStringList{filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc}),
                 texts);
        // A successful confirm also records the period in the dialog itself.
        QCOMPARE(seen->dtPeriodoIni, first);
        QCOMPARE(seen->dtPeriodoFin, last);
        QCOMPARE(Filter::stListaEmp, pickedCompanies);
        QCOMPARE(Filter::stListaFunc, pickedEmployees);
        RecordSet* list = Main::frmContServAss->cdsServPres;
        QVERIFY(list->isActive());
        QCOMPARE(list->recordCount(), 2);
        // Exactly one busy spell of the reading kind, raised on the main window and not on the
        // dialog, and ended once. The comparison of kinds comes first because it ensures there is
        // a first transition to look at.
        QCOMPARE(busy.kinds(), QList<int>{BusyReading});
        QCOMPARE(busy.transitions().first().form.data(), Main::frmContServAss.data());
        QCOMPARE(busy.offCount(), 1);
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error), QStringList());
    }

    // Every value travels by reference: Filtro keeps what the server leaves in it, the period the boxes.
    void confirmKeepsWhatTheServerLeavesInFiltro() {
        // The six values differ from what the confirm sends (1 and 10 March, blank, "T", blank,
        // "T"), so a parameter that was not copied back would show. The period in the boxes must
        // stay at 1 and 10 March while Filtro moves to 2 and 9 March.
        m_screen->server.answer(kGetServPres, servPresPacket({"C1"}))
            .ref(0, wallClock(QDate(2008, 3, 2)))
            .ref(1, wallClock(QDate(2008, 3, 9)))
            .ref(2, "_C1_")
            .ref(3, kBlank)
            .ref(4, "_0000000001_")
            .ref(5, kBlank);
        QPointer<TfrmFiltroContServAss> seen;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            seen = &dialog;
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            click(dialog.sbtConfirma);
        });
        const TFILTRO& filtro = Filter::Filtro;
        QCOMPARE(filtro.dtServIni, wallClock(QDate(2008, 3, 2)));
        QCOMPARE(filtro.dtServFin, wallClock(QDate(2008, 3, 9)));
        QCOMPARE((QStringList{filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc}),
                 (QStringList{"_C1_", kBlank, "_0000000001_", kBlank}));
        QCOMPARE(seen->dtPeriodoIni, QDate(2008, 3, 1));
        QCOMPARE(seen->dtPeriodoFin, QDate(2008, 3, 10));
    }

    // Rows with several faults at once fix the order of the checks: start date, end date, their
    // order, company list, employee list. Changing that order in the dialog changes which message
    // and focus these rows expect.
    void checksStopAtTheFirstFailure_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("companyList");
        QTest::addColumn<bool>("employeeList");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString startMissing = QStringLiteral("Data inicial deve ser informada.");
        const QString endMissing = QStringLiteral("Data final deve ser informada.");
        const QString endEarlier = QStringLiteral("Data final deve ser maior ou igual à data inicial.");
        QTest::newRow("no start date") << ""
                                       << "10032008" << false << false << startMissing << "depDtServIni";
        // Everything is wrong here, yet the start date's message is the one expected.
        QTest::newRow("no dates, both lists unpicked")
            << ""
            << "" << true << true << startMissing << "depDtServIni";
        // Eight digits fill the box, but February has no 31st day; the message quotes the text
        // with the box's separators.
        QTest::newRow("start not a date")
            << "31022008"
            << "10032008" << false << false << "\"31/02/2008\" não é uma data válida."
            << "depDtServIni";
        // Four digits fill day and month and leave the year empty, so the message quotes "10/03/".
        QTest::newRow("start incomplete")
            << "1003"
            << "10032008" << false << false << "\"10/03/\" não é uma data válida."
            << "depDtServIni";
        QTest::newRow("no end date") << "01032008"
                                     << "" << false << false << endMissing << "depDtServFin";
        QTest::newRow("end not a date")
            << "01032008"
            << "30022008" << false << false << "\"30/02/2008\" não é uma data válida."
            << "depDtServFin";
        // The message speaks of the end date, but the focus goes to the start box.
        QTest::newRow("end a day early") << "10032008"
                                         << "09032008" << false << false << endEarlier << "depDtServIni";
        // Compared as text, "01012009" would come before "31122008" and pass; as dates the end is
        // one day early. Both lists are unpicked too, which shows that the date order is checked
        // before them.
        QTest::newRow("end in the year before") << "01012009"
                                                << "31122008" << true << true << endEarlier << "depDtServIni";
        QTest::newRow("company list unpicked") << "01032008"
                                               << "10032008" << true << false << "Empresa deve ser informada."
                                               << "rbtListaEmp";
        QTest::newRow("employee list unpicked")
            << "01032008"
            << "10032008" << false << true << "Funcionário deve ser informada."
            << "rbtListaFunc";
        // Equal dates pass the order check, so the lists are reached, and the company is asked for
        // before the employee.
        QTest::newRow("both lists unpicked") << "10032008"
                                             << "10032008" << true << true << "Empresa deve ser informada."
                                             << "rbtListaEmp";
    }

    void checksStopAtTheFirstFailure() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, companyList);
        QFETCH(bool, employeeList);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QPointer<TfrmFiltroContServAss> seen;
        bool stayedOpen = false;
        QString focused;
        QDate firstShown;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            seen = &dialog;
            m_screen->prompts.clear();
            if (companyList)
                click(dialog.rbtListaEmp);
            if (employeeList)
                click(dialog.rbtListaFunc);
            // The raw text is typed without setPeriod, since several rows hold text that no QDate
            // could produce.
            typeDate(dialog.depDtServIni, first);
            typeDate(dialog.depDtServFin, last);
            // Taken before the click, as the value Filtro should have received; for text that is
            // not a date this is whatever the box reports.
            firstShown = dialog.depDtServIni->date();
            click(dialog.sbtConfirma);
            stayedOpen = dialog.isVisible();
            // The focus is read while the dialog is still open, and focusWidget() can be null when
            // nothing has it.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        QVERIFY(stayedOpen);
        // A list of exactly one message proves that no later check ran after the first failure.
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(focused, focus);
        QVERIFY(m_screen->server.callsTo(kGetServPres).isEmpty());
        // Filtro took the dialog's values before the checks ran; the period stays unconfirmed.
        QCOMPARE(Filter::Filtro.dtServIni, wallClock(firstShown));
        QCOMPARE(Filter::Filtro.stTodasEmp, companyList ? kBlank : kAll);
        QCOMPARE(Filter::Filtro.stTodosFunc, employeeList ? kBlank : kAll);
        QVERIFY(seen->dtPeriodoIni.isNull() && seen->dtPeriodoFin.isNull());
    }

    void failedReadKeepsTheDialogOpenAndThePeriod_data() {
        QTest::addColumn<bool>("connectionLost");
        QTest::newRow("refused by the server") << false;
        QTest::newRow("connection lost") << true;
    }

    // Confirms March successfully, then lets the read for April fail. Afterwards the dialog's
    // period is still March while Filtro already holds April, so the two disagree until a later
    // read succeeds.
    void failedReadKeepsTheDialogOpenAndThePeriod() {
        QFETCH(bool, connectionLost);
        ScriptedServer& server = m_screen->server;
        server.answer(kGetServPres, servPresPacket({"C1"}));
        openFilter(this, [](TfrmFiltroContServAss& dialog) {
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            click(dialog.sbtConfirma);
        });
        const QString message = QStringLiteral("Servidor de aplicação indisponível.");
        // Both kinds of failure carry the same text and must end the same way for the user: one
        // error prompt and an open dialog.
        if (connectionLost)
            server.enqueue(kGetServPres, ScriptedAnswer::connectionLost(message));
        else
            server.fail(kGetServPres, message);
        // Created after the successful confirm, so the counts below cover the failing read; one on
        // and one off show that the busy state is released on failure too.
        BusyProbe busy;
        bool stayedOpen = false;
        QPointer<TfrmFiltroContServAss> seen;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            seen = &dialog;
            m_screen->prompts.clear();
            setPeriod(dialog, QDate(2008, 4, 1), QDate(2008, 4, 30));
            click(dialog.sbtConfirma);
            stayedOpen = dialog.isVisible();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error), QStringList{message});
        // One call for March and one for April: the failed read is not tried again.
        QCOMPARE(server.callsTo(kGetServPres).size(), 2);
        QCOMPARE(seen->dtPeriodoIni, QDate(2008, 3, 1));
        QCOMPARE(seen->dtPeriodoFin, QDate(2008, 3, 10));
        QCOMPARE(Filter::Filtro.dtServIni, wallClock(QDate(2008, 4, 1)));
        QCOMPARE(busy.onCount(), 1);
        QCOMPARE(busy.offCount(), 1);
    }

    void cancelClosesThenReadsTheZeroPeriod_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("Escape key") << "escape";
        QTest::newRow("title bar") << "close";
    }

    // Before any confirmation Filtro holds its at-load values: dates 0 go out, with four empty texts.
    void cancelClosesThenReadsTheZeroPeriod() {
        QFETCH(QString, way);
        ScriptedServer& server = m_screen->server;
        // Starts as true so that the check fails if the handler never runs. The handler samples
        // the dialog's visibility in the middle of the call, which is how the test knows that
        // closing comes before reading.
        bool openDuringTheRead = true;
        QPointer<TfrmFiltroContServAss> seen;
        server.setHandler(kGetServPres, [&](const RecordedCall&) {
            openDuringTheRead = seen && seen->isVisible();
            return ScriptedAnswer::packet(servPresPacket({"C1", "C2", "C3"}));
        });
        BusyProbe busy;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            seen = &dialog;
            busy.clear();
            // Choices made and then abandoned: neither the company list nor the March dates may
            // reach the call or Filtro.
            click(dialog.rbtListaEmp);
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            if (way == QLatin1String("button"))
                click(dialog.sbtCancel);
            else if (way == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        QVERIFY(seen && seen->isHidden());
        const QList<RecordedCall> calls = server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 1);
        // Two null dates and four empty strings, not the single spaces a confirm would send.
        QCOMPARE(calls[0].args, args({}, {}, {"", "", "", ""}));
        QVERIFY(!openDuringTheRead);
        QCOMPARE(Main::frmContServAss->cdsServPres->recordCount(), 3);
        QCOMPARE(busy.kinds(), QList<int>{BusyReading});
        QCOMPARE(Filter::Filtro.stTodasEmp, QString());
        QVERIFY(seen->dtPeriodoIni.isNull());
    }

    // A cancel reads again with the dates in Filtro and four empty texts. The second opening types
    // May, but the call must carry March from the confirm before it.
    void cancelReadsThePeriodOfTheLastConfirmation() {
        ScriptedServer& server = m_screen->server;
        server.setDefault(kGetServPres, ScriptedAnswer::packet(servPresPacket({"C1"})));
        openFilter(this, [](TfrmFiltroContServAss& dialog) {
            click(dialog.rbtListaFunc);
            // Must be set before the confirm, or the employee check would stop it and no period
            // would be confirmed.
            Filter::stListaFunc = QStringLiteral("_0000000001_");
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            click(dialog.sbtConfirma);
        });
        openFilter(this, [](TfrmFiltroContServAss& dialog) {
            setPeriod(dialog, QDate(2008, 5, 1), QDate(2008, 5, 31));
            click(dialog.sbtCancel);
        });
        const QList<RecordedCall> calls = server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].args, args(QDate(2008, 3, 1), QDate(2008, 3, 10), {"", "", "", ""}));
        // The cancel sent an empty employee text, yet Filtro still has the one confirmed earlier.
        QCOMPARE(Filter::Filtro.stFuncionario, QStringLiteral("_0000000001_"));
    }

    // The reversed period, 10 to 1 March, fails the order check, but Filtro has taken it by then.
    // The cancel therefore sends it as it stands, and this is the single call made.
    void cancelReadsThePeriodOfTheLastAttempt() {
        ScriptedServer& server = m_screen->server;
        server.answer(kGetServPres, servPresPacket({}));
        openFilter(this, [](TfrmFiltroContServAss& dialog) {
            setPeriod(dialog, QDate(2008, 3, 10), QDate(2008, 3, 1));
            click(dialog.sbtConfirma);
            click(dialog.sbtCancel);
        });
        const QList<RecordedCall> calls = server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].args, args(QDate(2008, 3, 10), QDate(2008, 3, 1), {"", "", "", ""}));
        // An answer without rows still opens the list; empty and inactive are different states.
        QVERIFY(Main::frmContServAss->cdsServPres->isActive());
    }

    // The dates travel by reference, the four texts by value: Filtro's texts stay.
    void cancelTakesBackOnlyTheDates() {
        // The first answer serves a normal confirm, which gives Filtro blank and "T" texts that
        // the cancel's answer could then overwrite.
        ScriptedServer& server = m_screen->server;
        server.answer(kGetServPres, servPresPacket({"C1"}));
        openFilter(this, [](TfrmFiltroContServAss& dialog) {
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            click(dialog.sbtConfirma);
        });
        server.answer(kGetServPres, servPresPacket({"C1"}))
            .ref(0, wallClock(QDate(2008, 2, 1)))
            .ref(1, wallClock(QDate(2008, 2, 29)))
            .ref(2, "_C9_")
            .ref(3, "")
            .ref(4, "_0000000009_")
            .ref(5, "");
        openFilter(this, [](TfrmFiltroContServAss& dialog) { click(dialog.sbtCancel); });
        const TFILTRO& filtro = Filter::Filtro;
        QCOMPARE(filtro.dtServIni, wallClock(QDate(2008, 2, 1)));
        QCOMPARE(filtro.dtServFin, wallClock(QDate(2008, 2, 29)));
        QCOMPARE((QStringList{filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc}),
                 (QStringList{kBlank, kAll, kBlank, kAll}));
    }

    // The dialog is already hidden when the read fails, so the error can't keep it open: it is
    // prompted once, the list stays inactive and the busy state ends.
    void failedReadOnCancelReachesTheMainWindow() {
        ScriptedServer& server = m_screen->server;
        server.fail(kGetServPres, QStringLiteral("Período inválido."));
        BusyProbe busy;
        bool closed = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            m_screen->prompts.clear();
            busy.clear();
            click(dialog.sbtCancel);
            closed = !dialog.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error),
                 QStringList{QStringLiteral("Período inválido.")});
        QVERIFY(!Main::frmContServAss->cdsServPres->isActive());
        QCOMPARE(busy.onCount(), 1);
        QCOMPARE(busy.offCount(), 1);
    }

    // Closing only hides the dialog: the next opening shows the same one with the user's choices.
    void dialogKeepsItsChoicesBetweenOpenings() {
        m_screen->server.setDefault(kGetServPres, ScriptedAnswer::packet(servPresPacket({"C1"})));
        Filter::stListaEmp = QStringLiteral("_C1_");
        QPointer<TfrmFiltroContServAss> first;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            first = &dialog;
            click(dialog.rbtListaEmp);
            setPeriod(dialog, QDate(2008, 3, 1), QDate(2008, 3, 10));
            click(dialog.sbtConfirma);
        });
        // Carries out any pending deleteLater(), so a dialog that was scheduled for deletion on
        // closing would be gone and the next check would see a null pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && first->isHidden());
        QPointer<TfrmFiltroContServAss> second;
        bool listChosen = false;
        bool searchEnabled = false;
        QDate firstShown;
        QDate lastShown;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            second = &dialog;
            // The employee side was never clicked, so its starting choice must survive next to the
            // company list that was chosen.
            listChosen = dialog.rbtListaEmp->isChecked() && dialog.rbtTodosFunc->isChecked();
            // A search button is enabled just for the side whose list option is chosen.
            searchEnabled = dialog.btpEmpresa->isEnabled() && !dialog.btpFuncionario->isEnabled();
            firstShown = dialog.depDtServIni->date();
            lastShown = dialog.depDtServFin->date();
            // Confirms without touching anything, so the second call's arguments must come
            // entirely from the kept choices: "_C1_" and 1 to 10 March.
            click(dialog.sbtConfirma);
        });
        QCOMPARE(second.data(), first.data());
        QVERIFY(listChosen);
        QVERIFY(searchEnabled);
        QCOMPARE(firstShown, QDate(2008, 3, 1));
        QCOMPARE(lastShown, QDate(2008, 3, 10));
        const QList<RecordedCall> calls = m_screen->server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].args, args(QDate(2008, 3, 1), QDate(2008, 3, 10), {"_C1_", kBlank, kBlank, kAll}));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included here,
// after the class definition, for the test slots to be found and linked.
QTEST_MAIN(TestFilterConfirm)
#include "tst_filter_confirm.moc"
