/*
 * Drives the activity dialog against a scripted server and checks what the user sees, what is sent
 * and what ends up in the page's list. A typical test builds a WindowFixture, queues the answers,
 * opens the dialog with withDialog, enters values and confirms. The pre-fill calls GetAtivCSA
 * during opening, so its answer has to be queued before that. A confirmation that passes the local
 * checks goes on to GetVdAtiv and then SetAtivCSA, and the tests read the recorded calls to see
 * how far it got. The module's globals outlive a fixture, which is why cleanup() checks them
 * between tests.
 */
#include "activity_fixture.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/layouts.h"
#include "csa/forms/box_color.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tnumberedit.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace activitytest;
namespace Activity = csa::Cli_kov01503;

namespace {

// Same texts as the catalogue entries "hr_n_val" and "ativ_hr", which controlsAndCatalog checks.
const QString kInvalidHour = QStringLiteral("A hora informada não é uma hora válida.");
const QString kOverlap = QStringLiteral("Já existe uma atividade cadastrada para esse horário.");

// What the user enters; an empty text leaves the box as the pre-fill left it.
struct Entry {
    // Dates are typed as bare digits, day first: "10032008" becomes 10/03/2008.
    QString startDate;
    // Hours are typed without the colon; leading spaces leave mask positions blank, so "  15"
    // gives minutes without an hour.
    QString startHour;
    QString endDate;
    QString endHour;
    QString percent;
};

// Fills the boxes in their tab order. Each typeInto moves the focus, so the exit check of the box
// just left can already raise a prompt; tests that look at the confirmation's own message clear
// the prompts after this call.
void enter(TfrmAtivCSA& dialog, const Entry& entry) {
    const QList<std::pair<QWidget*, QString>> boxes{{dialog.depInic, entry.startDate},
                                                    {dialog.medHrInic, entry.startHour},
                                                    {dialog.depFin, entry.endDate},
                                                    {dialog.medHrFin, entry.endHour},
                                                    {dialog.nbePerc, entry.percent}};
    for (const auto& [box, text] : boxes) {
        // Skipping leaves the focus where it is too, so the last box with a text is the one
        // focused when confirm() is called.
        if (!text.isEmpty())
            typeInto(box, text);
    }
}

// The click leaves the focus in the box last typed into, so a refusal that cannot focus its own
// control is seen as no change of focus.
void confirm(TfrmAtivCSA& dialog) {
    QTest::mouseClick(dialog.sbtConfirma, Qt::LeftButton);
}

// Reads by row number, so the current row need not be moved; a field without a value comes out as
// "".
QStringList fieldTexts(RecordSet& set, const QString& field) {
    QStringList texts;
    for (int row = 0; row < set.recordCount(); ++row)
        texts << set.valueAt(row, set.fieldIndex(field)).toString();
    return texts;
}

} // namespace

// Each private slot is a test, and a slot named with `_data` supplies the rows for the test of the
// same name. A failed check inside a withDialog callback returns from that callback alone: the
// dialog is then closed and the checks after withDialog still run.
class TestAtivCSADialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row. A dialog left open, or the module's "created" flag
    // left set, would otherwise carry over into the next test.
    void cleanup() {
        // Deletions requested with deleteLater wait for an event loop that may not run again here,
        // so they are carried out by hand before the windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
        QVERIFY(!Activity::boIdCriado);
    }

    // Opened as PROJETO because the percentage box is enabled and coloured as required for that
    // kind; for GERAIS it is neither, as percentageFieldFollowsTheKind shows.
    void controlsAndCatalog() {
        WindowFixture fixture;
        fixture.answerPrefill({});
        withDialog(this, QStringLiteral("PROJETO"), [](TfrmAtivCSA& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Atividades CSA"));
            QCOMPARE(dialog.lblCodTela->text(), QStringLiteral("KOV01503"));
            // The 0 in the second part of the mask keeps the colon out of the stored value: a box
            // showing 10:16 has the value "1016". The space in the last part is the character
            // shown for a blank position.
            QCOMPARE(dialog.medHrInic->editMask().text(), QStringLiteral("!99:99;0; "));
            QCOMPARE(dialog.medHrFin->editMask().text(), QStringLiteral("!99:99;0; "));
            // Four digits and the colon.
            QCOMPARE(dialog.medHrInic->maxLength(), 5);
            QCOMPARE(dialog.depInic->weekDays().first(), QStringLiteral("Domingo"));
            QCOMPARE(dialog.depFin->weekDays().last(), QStringLiteral("Sábado"));
            QCOMPARE(dialog.nbePerc->decimals(), 2);
            for (QWidget* box :
                 {static_cast<QWidget*>(dialog.depInic), static_cast<QWidget*>(dialog.medHrInic),
                  static_cast<QWidget*>(dialog.depFin), static_cast<QWidget*>(dialog.medHrFin),
                  static_cast<QWidget*>(dialog.nbePerc)})
                QCOMPARE(boxColor(box), requiredEntryColor());
            QCOMPARE(dialog.lblPerc->text(), QStringLiteral("Percentual"));
            // Tab order of the data group.
            QCOMPARE(dialog.depInic->nextInFocusChain(), dialog.medHrInic);
            QCOMPARE(dialog.medHrInic->nextInFocusChain(), dialog.depFin);
            QCOMPARE(dialog.depFin->nextInFocusChain(), dialog.medHrFin);
            QCOMPARE(dialog.medHrFin->nextInFocusChain(), dialog.nbePerc);
            // The percentage has two entries: "perc_dev" for values below 0 or above 100, and
            // "perc_dev>0" for zero or nothing at the confirmation.
            const QList<std::pair<const char*, const char*>> catalog{
                {"hr_n_val", "A hora informada não é uma hora válida."},
                {"dtini_dev", "Data inicial deve ser informada."},
                {"dtfin_dev", "Data final deve ser informada."},
                {"hrini_dev", "Hora inicial deve ser informada."},
                {"hrfin_dev", "Hora final deve ser informada."},
                {"perc_dev", "Valor do percentual deve ser maior que 0 e menor que 100."},
                {"perc_dev>0", "Percentual deve ser maior que zero."},
                {"dtini>dtfin", "Data/horário final dever ser maior que data/horário inicial."},
                {"ativ_j_cad", "Já existe atividade cadastrada para data e horário informdos."},
                {"ativ_hr", "Já existe uma atividade cadastrada para esse horário."},
                {"dt_ini_inf_n_dev",
                 "Data inicial não deve ser maior que a data do dia posterior a data de serviço."},
                {"dt_fin_inf_n_dev",
                 "Data final não deve ser maior que a data do dia posterior a data de serviço."}};
            // The loop below looks up the expected keys alone, so the count is what reveals an
            // entry added to the dialog.
            QCOMPARE(dialog.msgPadrao.count(), catalog.size());
            for (const auto& [key, text] : catalog)
                QCOMPARE(dialog.msgPadrao.Msg(QString::fromLatin1(key)), QString::fromUtf8(text));
        });
    }

    // Opens both kinds on the same window, so a state of the percentage box left over from the
    // first dialog would show in the second.
    void percentageFieldFollowsTheKind() {
        WindowFixture fixture;
        fixture.answerPrefill({});
        withDialog(this, QStringLiteral("GERAIS"), [](TfrmAtivCSA& dialog) {
            QVERIFY(!dialog.nbePerc->isEnabled());
            QVERIFY(dialog.nbePerc->text().isEmpty());
            QCOMPARE(boxColor(dialog.nbePerc), normalWindowColor());
        });
        // The first opening used up the queued answer; the second one fetches again.
        fixture.answerPrefill({});
        withDialog(this, QStringLiteral("PROJETO"), [](TfrmAtivCSA& dialog) {
            QVERIFY(dialog.nbePerc->isEnabled());
            QCOMPARE(boxColor(dialog.nbePerc), requiredEntryColor());
        });
    }

    // The start proposed from the CSA's activities, all of them counted (billed or not) in the order the
    // server delivered them: one minute after the last one ends.
    void prefill_data() {
        // The activities are the server's answer to GetAtivCSA; the remaining columns are what the
        // dialog should then show. The hour stays editable only in the rows where no start could
        // be worked out.
        QTest::addColumn<QList<QVariantMap>>("activities");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("startHour");
        QTest::addColumn<bool>("hourEditable");
        // With nothing recorded the service date is proposed and the hour is left for the user.
        QTest::newRow("first activity") << QList<QVariantMap>{} << "10/03/2008"
                                        << "" << true;
        QTest::newRow("last ends 10:15")
            << QList<QVariantMap>{activityRow(at(10, 8), at(10, 10, 15))} << "10/03/2008"
            << "10:16" << false;
        // The added minute carries into the hour: 10:59 becomes 11:00.
        QTest::newRow("last ends 10:59")
            << QList<QVariantMap>{activityRow(at(10, 8), at(10, 10, 59))} << "10/03/2008"
            << "11:00" << false;
        // The minute carries into the date as well: 23:59 on the 10th becomes 00:00 on the 11th.
        QTest::newRow("last ends 23:59")
            << QList<QVariantMap>{activityRow(at(10, 20), at(10, 23, 59))} << "11/03/2008"
            << "00:00" << false;
        // The end already lies on the 11th, so the date comes from the end of the activity and not
        // from its start on the 10th.
        QTest::newRow("last ends at midnight")
            << QList<QVariantMap>{activityRow(at(10, 22), at(11, 0, 0))} << "11/03/2008"
            << "00:01" << false;
        // The end is 10:15:45; the proposal is 10:16, not 10:17 as rounding up would give.
        QTest::newRow("seconds of the end ignored")
            << QList<QVariantMap>{activityRow(at(10, 8), at(10, 10, 15).addSecs(45))} << "10/03/2008"
            << "10:16" << false;
        // Had the billed filter been applied before the last row was taken, the 09:00 end would
        // count and the proposal would be 09:01.
        QTest::newRow("last one not billed")
            << QList<QVariantMap>{activityRow(at(10, 8), at(10, 9)),
                                  activityRow(at(10, 13), at(10, 14, 30), QStringLiteral("N"))}
            << "10/03/2008"
            << "14:31" << false;
        // An activity without an end leaves nothing to start after: as if none were recorded.
        QTest::newRow("last one without an end")
            << QList<QVariantMap>{activityRow(at(10, 8), at(10, 9)), activityRow(at(10, 13), QDateTime())}
            << "10/03/2008"
            << "" << true;
        QTest::newRow("only one, without an end")
            << QList<QVariantMap>{activityRow(at(10, 8), QDateTime())} << "10/03/2008"
            << "" << true;
        // Only the last row decides: the open end of the first one does not matter, and 14:00
        // gives 14:01.
        QTest::newRow("an earlier one without an end")
            << QList<QVariantMap>{activityRow(at(10, 8), QDateTime()), activityRow(at(10, 13), at(10, 14))}
            << "10/03/2008"
            << "14:01" << false;
        // The last row delivered ends at 09:00, so 09:01 is proposed although another activity
        // ends at 14:00.
        QTest::newRow("delivery order, not time order")
            << QList<QVariantMap>{activityRow(at(10, 13), at(10, 14)), activityRow(at(10, 8), at(10, 9))}
            << "10/03/2008"
            << "09:01" << false;
    }

    // Checks the proposal while the dialog is open, then the single server call and the state of
    // the auxiliary set after it has closed.
    void prefill() {
        QFETCH(QList<QVariantMap>, activities);
        QFETCH(QString, startDate);
        QFETCH(QString, startHour);
        QFETCH(bool, hourEditable);
        WindowFixture fixture;
        fixture.answerPrefill(activities);
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            QCOMPARE(dialog.depInic->displayText(), startDate);
            QVERIFY(!dialog.depInic->isEnabled());
            // value() has no colon, so it is taken out of the expected text: "10:16" is compared
            // as "1016".
            QCOMPARE(dialog.medHrInic->value(), QString(startHour).remove(QLatin1Char(':')));
            // An empty masked box still displays its colon, so for an empty hour the comparison of
            // the value has to do.
            if (!startHour.isEmpty())
                QCOMPARE(dialog.medHrInic->displayText(), startHour);
            // Unlike the hour, the start date is locked in each of these rows, even when no
            // activity was found.
            QCOMPARE(dialog.medHrInic->isEnabled(), hourEditable);
            // The end date starts out equal to the start date but stays open, since an activity
            // may run past midnight.
            QCOMPARE(dialog.depFin->displayText(), startDate);
            QVERIFY(dialog.depFin->isEnabled());
            QVERIFY(dialog.medHrFin->value().isEmpty());
            QVERIFY(fixture.window.cdsAtivCSAAux->isFiltered());
        });
        const QList<test::RecordedCall> calls = fixture.server.callsTo(QStringLiteral("GetAtivCSA"));
        QCOMPARE(calls.size(), 1);
        // These five values identify the CSA, in the order the server method takes them.
        QCOMPARE(calls.first().args, (QVariantList{kCompany, serviceDate(), kEmployee, kClient, kNumber}));
        // An exact list: a second reading, or a writing, during the opening would fail here.
        QCOMPARE(fixture.busy.kinds(), QList<int>{BusyReading});
        QVERIFY(!BusyIndicator::isOn());
        // The auxiliary set keeps only the billed activities in view.
        QCOMPARE(fixture.window.cdsAtivCSAAux->recordCount(),
                 int(std::count_if(activities.cbegin(), activities.cend(), [](const QVariantMap& row) {
                     // recordCount() respects the filter, so it is compared with the billed rows
                     // alone. For "last one not billed" two rows are delivered and one is counted,
                     // although the hidden one set the start.
                     return row.value(QStringLiteral("IDCSAFATURADA")) == QLatin1String("S");
                 })));
    }

    // The pre-fill fails: the server's message, the start left open and empty.
    void prefillFailure() {
        WindowFixture fixture;
        // The queued failure takes the place of the empty list the fixture would otherwise answer
        // with.
        fixture.server.fail(QStringLiteral("GetAtivCSA"), QStringLiteral("Banco de dados indisponível."));
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            QCOMPARE(fixture.prompts.texts(PromptKind::Error), QStringList{"Banco de dados indisponível."});
            // With no answer there is no basis for a start, so the date is not locked. Other tests
            // use this failure as their way to get a start date that can be typed.
            QVERIFY(dialog.depInic->isEnabled() && dialog.depInic->isEmptyText());
            QVERIFY(dialog.medHrInic->isEnabled() && dialog.medHrInic->value().isEmpty());
            QVERIFY(dialog.depFin->isEmptyText());
            QVERIFY(!BusyIndicator::isOn());
            // The filter is set even when the call fails.
            QVERIFY(fixture.window.cdsAtivCSAAux->isFiltered());
        });
        // One on and one off: the failing path has to release the indicator just as the successful
        // one does.
        QCOMPARE(fixture.busy.onCount(), 1);
        QCOMPARE(fixture.busy.offCount(), 1);
    }

    // The check on leaving an hour field compares characters: minutes above "59", hours above "23" and
    // missing digits are refused, and the focus stays.
    void hourCheck_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Start and end hour follow the same rule, so each case is run once for either box.
        for (const char* field : {"medHrInic", "medHrFin"}) {
            // Starts a data row and fills its first column; the caller streams the two that
            // remain. The tag joins box and case, as in "medHrInic 0830", which keeps the row
            // names distinct.
            const auto row = [field](const char* name) -> QTestData& {
                const QString tag = QStringLiteral("%1 %2").arg(QLatin1String(field), QLatin1String(name));
                return QTest::newRow(qPrintable(tag)) << QString::fromLatin1(field);
            };
            row("0830") << "0830" << true;
            // Minute 60 is the first one refused.
            row("0960") << "0960" << false;
            row("2359") << "2359" << true;
            row("2360") << "2360" << false;
            // Midnight has to be entered as 0000; hour 24 is refused.
            row("2400") << "2400" << false;
            row("missing last digit") << "083" << false;
            // Two spaces leave the hour positions blank, so the box shows minutes after the colon
            // and nothing before it.
            row("minutes only") << "  15" << false;
            row("minutes only, leading zero") << "  09" << false;
            // A blank first position is not read as a zero: " 830" is refused, not taken as 08:30.
            row("one hour digit") << " 830" << false;
            row("hours only") << "08" << false;
            // Leaving an untouched box is allowed, so the user can move about freely; the missing
            // hour is refused at the confirmation instead.
            row("nothing typed") << "" << true;
        }
    }

    void hourCheck() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        WindowFixture fixture;
        fixture.answerPrefill({});
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            // Found by object name, since the data row carries the box as text.
            auto* hour = dialog.findChild<TMaskEdit*>(field);
            QVERIFY(hour);
            typeInto(hour, typed);
            // Makes sure the Tab below leaves the box under test; otherwise its exit check would
            // not run and an accepted row would pass for the wrong reason.
            QVERIFY(hour->hasFocus());
            leaveFocused();
            QCOMPARE(fixture.prompts.texts(PromptKind::Error),
                     accepted ? QStringList() : QStringList{kInvalidHour});
            // A refused hour keeps the focus in the box, an accepted one lets it go.
            QCOMPARE(hour->hasFocus(), !accepted);
        });
    }

    // On leaving the percentage: below 0 or above 100 is refused; 0 and 100 pass.
    void percentageOnExit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("150") << "150" << false;
        QTest::newRow("-5") << "-5" << false;
        // The smallest step above the limit that two decimals can express.
        QTest::newRow("100,01") << "100,01" << false;
        QTest::newRow("100") << "100" << true;
        // Zero passes here but not at the confirmation, which asks for more than zero; see
        // "percentage 0" in confirmationRefuses_data.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("45,5") << "45,5" << true;
    }

    void percentageOnExit() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        WindowFixture fixture;
        fixture.answerPrefill({});
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            typeInto(dialog.nbePerc, typed);
            // Names the box that gets the focus instead of pressing Tab, so the accepted case has
            // a known target to compare with.
            dialog.medHrFin->setFocus(Qt::TabFocusReason);
            QCOMPARE(fixture.prompts.texts(PromptKind::Error),
                     accepted ? QStringList()
                              : QStringList{"Valor do percentual deve ser maior que 0 e menor que 100."});
            QCOMPARE(focusName(), accepted ? QStringLiteral("medHrFin") : QStringLiteral("nbePerc"));
        });
    }

    // The confirmation's checks in their order: the first that fails names its control, the dialog stays
    // open with its entries and nothing reaches the server or the list.
    void confirmationRefuses_data() {
        // When `prefilled` is false the pre-fill call fails, which leaves the date boxes empty and
        // open. The rows on a missing or typed start date need that, because a successful pre-fill
        // locks the start date.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("prefilled");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString p = QStringLiteral("PROJETO");
        const QString g = QStringLiteral("GERAIS");
        QTest::newRow("no start date")
            << p << false << Entry{{}, "0800", "10032008", "0900", "10"} << "Data inicial deve ser informada."
            << "depInic";
        // The digits fit the date mask, but February has no 31st; the message quotes the date as
        // it was entered.
        QTest::newRow("invalid start date")
            << p << false << Entry{"31022008", "0800", "10032008", "0900", "10"}
            << "\"31/02/2008\" não é uma data válida."
            << "depInic";
        QTest::newRow("no start hour")
            << p << true << Entry{{}, {}, {}, "0900", "10"} << "Hora inicial deve ser informada."
            << "medHrInic";
        QTest::newRow("start hour 2360")
            << p << true << Entry{{}, "2360", {}, "0900", "10"} << kInvalidHour << "medHrInic";
        QTest::newRow("start hour missing digit")
            << p << true << Entry{{}, "083", {}, "0900", "10"} << kInvalidHour << "medHrInic";
        // Has a valid end hour, so the refusal can only come from the start hour.
        QTest::newRow("start hour minutes only")
            << p << true << Entry{{}, "  15", {}, "1600", "10"} << kInvalidHour << "medHrInic";
        QTest::newRow("end hour minutes only")
            << p << true << Entry{{}, "0800", {}, "  09", "10"} << kInvalidHour << "medHrFin";
        QTest::newRow("no end date") << p << false << Entry{"10032008", "0800", {}, "0900", "10"}
                                     << "Data final deve ser informada."
                                     << "depFin";
        QTest::newRow("invalid end date") << p << true << Entry{{}, "0800", "30022008", "0900", "10"}
                                          << "\"30/02/2008\" não é uma data válida."
                                          << "depFin";
        QTest::newRow("no end hour") << p << true << Entry{{}, "0800", {}, {}, "10"}
                                     << "Hora final deve ser informada."
                                     << "medHrFin";
        QTest::newRow("end hour 0960")
            << p << true << Entry{{}, "0800", {}, "0960", "10"} << kInvalidHour << "medHrFin";
        QTest::newRow("percentage 0")
            << p << true << Entry{{}, "0800", {}, "0900", "0"} << "Percentual deve ser maior que zero."
            << "nbePerc";
        // An empty percentage is treated as zero and gets the same message.
        QTest::newRow("percentage empty")
            << p << true << Entry{{}, "0800", {}, "0900", {}} << "Percentual deve ser maior que zero."
            << "nbePerc";
        QTest::newRow("percentage 150") << p << true << Entry{{}, "0800", {}, "0900", "150"}
                                        << "Valor do percentual deve ser maior que 0 e menor que 100."
                                        << "nbePerc";
        QTest::newRow("percentage -5") << p << true << Entry{{}, "0800", {}, "0900", "-5"}
                                       << "Valor do percentual deve ser maior que 0 e menor que 100."
                                       << "nbePerc";
        // The end must be later than the start: 08:00 to 08:00 is refused, and the end date is the
        // box named.
        QTest::newRow("end equal to start") << p << true << Entry{{}, "0800", {}, "0800", "10"}
                                            << "Data/horário final dever ser maior que data/horário inicial."
                                            << "depFin";
        // Uses GERAIS, where the percentage box is disabled, so no percentage is needed to reach
        // the comparison of start and end.
        QTest::newRow("end before start") << g << true << Entry{{}, "0800", {}, "0759", {}}
                                          << "Data/horário final dever ser maior que data/horário inicial."
                                          << "depFin";
        // The service date is the 10th, so 00:00 on the 12th is the first end refused.
        // endOnTheDayAfterPasses covers the minute before it.
        QTest::newRow("end at the limit")
            << g << true << Entry{{}, "2300", "12032008", "0000", {}}
            << "Data final não deve ser maior que a data do dia posterior a data de serviço."
            << "depFin";
        // Start and end both lie past the limit; the start's message shows that the start is
        // checked first.
        QTest::newRow("typed start at the limit")
            << g << false << Entry{"12032008", "0000", "12032008", "0100", {}}
            << "Data inicial não deve ser maior que a data do dia posterior a data de serviço."
            << "depInic";
    }

    void confirmationRefuses() {
        QFETCH(QString, kind);
        QFETCH(bool, prefilled);
        QFETCH(Entry, entry);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        WindowFixture fixture;
        // One activity on the 9th, clear of the entered times, gives the list a known length; a
        // row added by mistake would make it two.
        fixture.loadActivities({activityRow(at(9, 8), at(9, 9))});
        if (prefilled)
            fixture.answerPrefill({});
        else
            fixture.server.fail(QStringLiteral("GetAtivCSA"), QStringLiteral("Falha no servidor."));
        withDialog(this, kind, [&](TfrmAtivCSA& dialog) {
            enter(dialog, entry);
            // Removes what came before the confirmation: the failure message of the pre-fill and
            // the messages of the exit checks run while typing.
            fixture.prompts.clear();
            confirm(dialog);
            QCOMPARE(fixture.prompts.texts(), QStringList{message});
            QCOMPARE(focusName(), focus);
            QVERIFY(dialog.isVisible());
            // The flag stays set as long as the dialog is open; cleanup() expects it to be false
            // again once it has closed.
            QVERIFY(Activity::boIdCriado);
            // Rebuilds what the mask shows, padding to four places and putting the colon after the
            // second: "083" becomes "08:3 " and "0900" becomes "09:00".
            if (!entry.endHour.isEmpty())
                QCOMPARE(dialog.medHrFin->displayText(),
                         entry.endHour.leftJustified(4, QLatin1Char(' ')).insert(2, QLatin1Char(':')));
        });
        // The pre-fill is the only call, so these refusals come before the server is asked about a
        // conflict.
        QCOMPARE(fixture.server.methodNames(), QStringList{"GetAtivCSA"});
        QCOMPARE(fixture.window.cdsAtivCSA->recordCount(), 1);
    }

    // The last instant before the limit passes: an end at 23:59 of the day after the service date.
    void endOnTheDayAfterPasses() {
        WindowFixture fixture;
        // The last activity ends at 23:59 on the 10th, so the dialog proposes 00:00 on the 11th
        // with the same end date, and the end hour is all that has to be typed.
        fixture.answerPrefill({activityRow(at(10, 20), at(10, 23, 59))});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        // A null answer to SetAtivCSA stands for a successful store.
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        withDialog(this, QStringLiteral("GERAIS"), [&](TfrmAtivCSA& dialog) {
            QCOMPARE(dialog.depInic->displayText(), QStringLiteral("11/03/2008"));
            enter(dialog, {{}, {}, {}, "2359", {}});
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
            QVERIFY(!dialog.isVisible());
        });
        // The last call is SetAtivCSA, whose first argument is the change packet with the new row.
        const QVariantMap stored = insertedValues(fixture.server.lastCall().args.value(0));
        QCOMPARE(stored.value(QStringLiteral("DTHRINIAPROCSA")).toDateTime(), at(11, 0, 0));
        QCOMPARE(stored.value(QStringLiteral("DTHRFIMAPROCSA")).toDateTime(), at(11, 23, 59));
    }

    // GetVdAtiv finds another activity of the employee holding the start.
    void conflictOnTheServer() {
        WindowFixture fixture;
        fixture.answerPrefill({});
        // A row in this answer means the start is taken; the tests that go on to store answer with
        // an empty list.
        fixture.server.answer(
            QStringLiteral("GetVdAtiv"),
            packetOf(layouts::cdsVdAtiv(), {{{QStringLiteral("DTHRINIAPROCSA"), at(10, 7)}}}));
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, "0800", {}, "0900", "10"});
            confirm(dialog);
            QCOMPARE(fixture.prompts.texts(),
                     QStringList{"Já existe atividade cadastrada para data e horário informdos."});
            // The start date is fixed by the pre-fill: the focus stays where it was.
            QCOMPARE(focusName(), QStringLiteral("nbePerc"));
            QVERIFY(dialog.isVisible());
        });
        const test::RecordedCall check = fixture.server.callsTo(QStringLiteral("GetVdAtiv")).value(0);
        // The last argument is the start built from the locked date and the typed hour, 10/03/2008
        // 08:00. The service date comes after the number here, while in GetAtivCSA it is the
        // second argument.
        QCOMPARE(check.args, (QVariantList{kCompany, kEmployee, kClient, kNumber, serviceDate(), at(10, 8)}));
        QCOMPARE(fixture.server.methodNames(), (QStringList{"GetAtivCSA", "GetVdAtiv"}));
        // One reading for the pre-fill and one for the conflict check; no writing follows.
        QCOMPARE(fixture.busy.kinds(), (QList<int>{BusyReading, BusyReading}));
        QCOMPARE(fixture.busy.offCount(), 2);
        QCOMPARE(fixture.window.cdsAtivCSA->recordCount(), 0);
    }

    // A check that could not be made counts as a refusal, not as "no conflict": the dialog stays
    // open, nothing is added to the list and SetAtivCSA is not called.
    void conflictCheckFails() {
        WindowFixture fixture;
        fixture.answerPrefill({});
        fixture.server.fail(QStringLiteral("GetVdAtiv"), QStringLiteral("Conexão com o banco perdida."));
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, "0800", {}, "0900", "10"});
            confirm(dialog);
            QCOMPARE(fixture.prompts.texts(), QStringList{"Conexão com o banco perdida."});
            QVERIFY(dialog.isVisible());
            QVERIFY(!BusyIndicator::isOn());
        });
        QCOMPARE(fixture.window.cdsAtivCSA->recordCount(), 0);
        QVERIFY(fixture.server.callsTo(QStringLiteral("SetAtivCSA")).isEmpty());
    }

    // The page's list holds 08:00-09:00 and 12:00-13:00: a new start or end within one of them, bounds
    // included, is refused; one that encloses an activity passes the scan. A refused start names the
    // start date, which takes the focus only when the pre-fill left it open.
    void overlapScan_data() {
        // An empty message marks a row that is accepted. In refused rows the focus shows which end
        // was at fault: "depFin" for the end, "depInic" for a start whose date is open, and
        // "nbePerc" when the start date is locked and the focus stays in the box typed last.
        QTest::addColumn<bool>("prefilled");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("start inside") << true << "0830"
                                      << "0930" << kOverlap << "nbePerc";
        // 09:00 is the end of the first activity and still belongs to it; the earliest free start
        // after it is 09:01.
        QTest::newRow("start on the end") << true << "0900"
                                          << "1000" << kOverlap << "nbePerc";
        QTest::newRow("start on the start") << true << "0800"
                                            << "0810" << kOverlap << "nbePerc";
        QTest::newRow("start inside, start date open") << false << "0830"
                                                       << "0930" << kOverlap << "depInic";
        QTest::newRow("end inside") << true << "0730"
                                    << "0830" << kOverlap << "depFin";
        QTest::newRow("end on the start") << true << "0700"
                                          << "0800" << kOverlap << "depFin";
        // The start at 10:00 is free, and the end meets the first minute of the 12:00 activity, so
        // the scan has to go beyond the first row.
        QTest::newRow("end inside the second") << true << "1000"
                                               << "1200" << kOverlap << "depFin";
        QTest::newRow("before") << true << "0600"
                                << "0759"
                                << ""
                                << "";
        // The widest entry that fits the gap, one minute clear of either neighbour.
        QTest::newRow("between") << true << "0901"
                                 << "1159"
                                 << ""
                                 << "";
        QTest::newRow("enclosing") << true << "0700"
                                   << "1000"
                                   << ""
                                   << "";
    }

    void overlapScan() {
        QFETCH(bool, prefilled);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const bool refused = !message.isEmpty();
        WindowFixture fixture;
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9)), activityRow(at(10, 12), at(10, 13))});
        if (prefilled)
            fixture.answerPrefill({});
        else
            fixture.server.fail(QStringLiteral("GetAtivCSA"), QStringLiteral("Falha no servidor."));
        // Both answers are queued for refused rows as well, so it is the call count at the end,
        // not a lack of answers, that shows nothing was stored.
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        RecordSet& list = *fixture.window.cdsAtivCSA;
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            // The percentage is left out here because the end date may still have to be typed; it
            // is entered last so that the focus rests in nbePerc at the confirmation.
            enter(dialog, {prefilled ? QString() : QStringLiteral("10032008"), start, {}, end, {}});
            // A failed pre-fill leaves the end date empty too, while a successful one has already
            // set it to the 10th.
            if (!prefilled)
                typeInto(dialog.depFin, QStringLiteral("10032008"));
            typeInto(dialog.nbePerc, QStringLiteral("10"));
            // Puts the list on a known row, so that the check of recNo() below can tell whether a
            // refusal left the position alone.
            list.first();
            fixture.prompts.clear();
            confirm(dialog);
            QCOMPARE(fixture.prompts.texts(), refused ? QStringList{message} : QStringList());
            QCOMPARE(dialog.isVisible(), refused);
            if (refused) {
                QCOMPARE(focusName(), focus);
                QCOMPARE(list.recNo(), 1);
            }
        });
        // Holds for refused and accepted rows alike: a list left with its controls disabled would
        // no longer update the grid.
        QVERIFY(!list.controlsDisabled());
        QCOMPARE(list.recordCount(), refused ? 2 : 3);
        QCOMPARE(fixture.server.callsTo(QStringLiteral("SetAtivCSA")).size(), refused ? 0 : 1);
    }

    // The new activity is written as a row of the page's list and stored on the server at once.
    void projectActivityIsWrittenAndStored() {
        WindowFixture fixture;
        fixture.loadProjectItems({projectItemRow(QStringLiteral("00001"), QStringLiteral("Análise")),
                                  projectItemRow(QStringLiteral("00002"), QStringLiteral("Testes"))});
        // Makes the second item current, so a row taken from the start of the list instead of the
        // current one would store "00001".
        fixture.window.cdsAtivProj->last();
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9))});
        // The same activity as in the page's list. Its end at 09:00 gives a start of 09:01, which
        // also keeps the new activity clear of the overlap scan.
        fixture.answerPrefill({activityRow(at(10, 8), at(10, 9))});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        QPointer<TfrmAtivCSA> seen;
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            seen = &dialog;
            enter(dialog, {{}, {}, {}, "1030", "45,5"});
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
        });
        // The closed dialog is deleted through a posted event, so both pointers can be null only
        // after it has been delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
        QVERIFY(Activity::frmAtivCSA.isNull());
        // Pre-fill, conflict check, store: the conflict is asked about before anything is written.
        QCOMPARE(fixture.server.methodNames(), (QStringList{"GetAtivCSA", "GetVdAtiv", "SetAtivCSA"}));
        QCOMPARE(fixture.busy.kinds(), (QList<int>{BusyReading, BusyReading, BusyWriting}));
        QVERIFY(!BusyIndicator::isOn());

        const QVariantMap stored = insertedValues(fixture.server.lastCall().args.value(0));
        const QVariantMap expected{{QStringLiteral("CDEMPRESA"), kCompany},
                                   {QStringLiteral("CDFUNC"), kEmployee},
                                   {QStringLiteral("NRSERVPREST"), kNumber},
                                   {QStringLiteral("CDCLIENTE"), kClient},
                                   {QStringLiteral("DTSERVPREST"), serviceDate()},
                                   {QStringLiteral("DTHRINIAPROCSA"), at(10, 9, 1)},
                                   {QStringLiteral("DTHRFIMAPROCSA"), at(10, 10, 30)},
                                   {QStringLiteral("VRPERCCONCL"), 45.5},
                                   {QStringLiteral("CDFILIAL"), QStringLiteral("0001")},
                                   {QStringLiteral("CDPROJETO"), kProject},
                                   {QStringLiteral("NRBASELINEPR"), kBaseline},
                                   {QStringLiteral("CDVERCRONPRJ"), QStringLiteral("002")},
                                   {QStringLiteral("CDSEQCRONPRJ"), QStringLiteral("00002")},
                                   {QStringLiteral("IDCSAFATURADA"), QStringLiteral("S")}};
        // Goes through the expected fields alone; fields that must stay empty are checked
        // separately below.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(stored.value(it.key()), it.value());
        // The activity belongs to a project item, so the fields of a general activity and the
        // description stay blank.
        for (const char* empty : {"DSATIVCSA", "IDATIVGERALCSA", "CDATIVGERALCSA"})
            QVERIFY2(stored.value(QString::fromLatin1(empty)).toString().isEmpty(), empty);

        RecordSet& list = *fixture.window.cdsAtivCSA;
        QCOMPARE(list.recordCount(), 2);
        // The stored row is no longer a pending change; left pending, it could be sent again with
        // the next store.
        QCOMPARE(list.changeCount(), 0);
        QCOMPARE(list.state(), RecordSet::State::Browse);
        // The row loaded by the test has no sequence, hence the empty first text; the second is
        // the new activity.
        QCOMPARE(fieldTexts(list, QStringLiteral("CDSEQCRONPRJ")), (QStringList{"", "00002"}));
    }

    void generalActivityTakesTheCatalogue() {
        WindowFixture fixture;
        // "0001" is not billed, which differs from the "S" stored for a project activity, so the
        // flag below must come from the catalogue.
        fixture.window.qryAtivGer->locate(QStringLiteral("CDATIVGERALCSA"), {QStringLiteral("0001")});
        fixture.answerPrefill({});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        withDialog(this, QStringLiteral("GERAIS"), [&](TfrmAtivCSA& dialog) {
            // The pre-fill found no activities, so the start hour is open and has to be typed.
            enter(dialog, {{}, "1200", {}, "1300", {}});
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
        });
        const QVariantMap stored = insertedValues(fixture.server.lastCall().args.value(0));
        QCOMPARE(stored.value(QStringLiteral("CDATIVGERALCSA")), QStringLiteral("0001"));
        QCOMPARE(stored.value(QStringLiteral("IDCSAFATURADA")), QStringLiteral("N"));
        // The percentage box is disabled for this kind, and what is stored is zero.
        QCOMPARE(stored.value(QStringLiteral("VRPERCCONCL")).toDouble(), 0.0);
        QCOMPARE(stored.value(QStringLiteral("DTHRINIAPROCSA")).toDateTime(), at(10, 12));
        // The project fields stay blank, the counterpart of the check made for a project activity.
        for (const char* empty : {"CDFILIAL", "CDPROJETO", "NRBASELINEPR", "CDVERCRONPRJ", "CDSEQCRONPRJ"})
            QVERIFY2(stored.value(QString::fromLatin1(empty)).toString().isEmpty(), empty);
        QCOMPARE(fixture.window.cdsAtivCSA->recordCount(), 1);
    }

    // The new row of the page's list shows the name of what it was entered for at once, as the list reads
    // it from the server later; the name is not sent as a description of the activity's own.
    void newActivityShowsItsDescription_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("schedule item") << "PROJETO"
                                       << "Testes";
        QTest::newRow("general activity") << "GERAIS"
                                          << "Banco";
    }

    void newActivityShowsItsDescription() {
        QFETCH(QString, kind);
        QFETCH(QString, description);
        WindowFixture fixture;
        fixture.loadProjectItems({projectItemRow(QStringLiteral("00001"), QStringLiteral("Análise")),
                                  projectItemRow(QStringLiteral("00002"), QStringLiteral("Testes"))});
        // Both sources are placed on a row with a known name, so the kind alone decides whether
        // "Testes" or "Banco" is shown.
        fixture.window.cdsAtivProj->last();
        fixture.window.qryAtivGer->locate(QStringLiteral("CDATIVGERALCSA"), {QStringLiteral("0004")});
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9))});
        fixture.answerPrefill({activityRow(at(10, 8), at(10, 9))});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        withDialog(this, kind, [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, {}, {}, "1000", "10"});
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
        });
        QCOMPARE(fixture.server.methodNames(), (QStringList{"GetAtivCSA", "GetVdAtiv", "SetAtivCSA"}));
        // The name is filled in for the local list only; the packet that was sent leaves the field
        // empty.
        QVERIFY(insertedValues(fixture.server.lastCall().args.value(0))
                    .value(QStringLiteral("DSATIVCSA"))
                    .toString()
                    .isEmpty());

        RecordSet& list = *fixture.window.cdsAtivCSA;
        QCOMPARE(fieldTexts(list, QStringLiteral("DSATIVCSA")), (QStringList{"Levantamento", description}));
        // The new row is the second one, yet the list is back on the first.
        QCOMPARE(list.recNo(), 1);
        // Filling in the name must not leave the row marked as changed or the list in edit mode.
        QCOMPARE(list.changeCount(), 0);
        QCOMPARE(list.state(), RecordSet::State::Browse);
        // Reads through the grid's model as well, so that what is checked is the text the user
        // sees and not just the record set.
        const QAbstractItemModel* shown = fixture.window.dbgAtiv->model();
        QCOMPARE(shown->index(1, 0).data(Qt::DisplayRole).toString(), description);
    }

    // Exactly 100 passes both percentage tests.
    void percentageOf100IsAccepted() {
        // Typing and confirming pass through the exit check and the confirmation, and 100 is the
        // upper bound of both.
        WindowFixture fixture;
        fixture.answerPrefill({});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, "0800", {}, "0900", "100"});
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
        });
        QCOMPARE(insertedValues(fixture.server.lastCall().args.value(0))
                     .value(QStringLiteral("VRPERCCONCL"))
                     .toDouble(),
                 100.0);
    }

    // The percentage is written with the decimal comma, as the lists show it, and reaches the server as
    // a number.
    void percentageWithTheDecimalComma_data() {
        // `typed` is the input, `shown` is the text after leaving the box, with two decimals, and
        // `stored` is the number sent.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("12,5") << "12,5"
                              << "12,50" << 12.5;
        QTest::newRow("20") << "20"
                            << "20,00" << 20.0;
        // A decimal point is accepted while typing and shown as a comma.
        QTest::newRow("point of the keypad") << "99.75"
                                             << "99,75" << 99.75;
    }

    void percentageWithTheDecimalComma() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        WindowFixture fixture;
        fixture.answerPrefill({});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        fixture.server.answerNull(QStringLiteral("SetAtivCSA"));
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, "0800", {}, "0900", typed});
            // The box puts its text into final form on leaving, "12,5" becoming "12,50", so the
            // focus has to move before the text is compared.
            leaveFocused();
            QCOMPARE(dialog.nbePerc->text(), shown);
            QCOMPARE(dialog.nbePerc->GetNumber(), stored);
            confirm(dialog);
            QVERIFY(fixture.prompts.texts().isEmpty());
        });
        const QVariant sent =
            insertedValues(fixture.server.lastCall().args.value(0)).value(QStringLiteral("VRPERCCONCL"));
        QCOMPARE(sent.metaType(), QMetaType::fromType<double>());
        QCOMPARE(sent.toDouble(), stored);
        // The list shows the same two decimals followed by a percent sign, as in "12,50%".
        QCOMPARE(fixture.window.cdsAtivCSA->field(QStringLiteral("VRPERCCONCL")).displayText(),
                 shown + QLatin1Char('%'));
    }

    // The server refuses the new activity: it leaves the list again, and the dialog stays open with its
    // entries.
    void storeRefused() {
        WindowFixture fixture;
        fixture.loadActivities({activityRow(at(10, 8), at(10, 9))});
        fixture.answerPrefill({activityRow(at(10, 8), at(10, 9))});
        fixture.server.answer(QStringLiteral("GetVdAtiv"), packetOf(layouts::cdsVdAtiv(), {}));
        // The conflict check before it succeeds, so the refusal arrives at the last step, when the
        // new activity is already in the list and has to be taken out again.
        fixture.server.fail(QStringLiteral("SetAtivCSA"),
                            QStringLiteral("Atividades só podem ser alteradas em uma CSA pendente."),
                            QStringLiteral("refused"));
        RecordSet& list = *fixture.window.cdsAtivCSA;
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            enter(dialog, {{}, {}, {}, "1000", "20"});
            confirm(dialog);
            QCOMPARE(fixture.prompts.texts(),
                     QStringList{"Atividades só podem ser alteradas em uma CSA pendente."});
            QVERIFY(dialog.isVisible());
            // The three entries are still there, so the user can correct or repeat the
            // confirmation without typing them again.
            QCOMPARE(dialog.medHrInic->displayText(), QStringLiteral("09:01"));
            QCOMPARE(dialog.medHrFin->displayText(), QStringLiteral("10:00"));
            QCOMPARE(dialog.nbePerc->GetNumber(), 20.0);
            // Checked while the dialog is still open: the row goes as part of handling the
            // refusal, not when the dialog closes.
            QCOMPARE(list.recordCount(), 1);
            QCOMPARE(list.changeCount(), 0);
            QVERIFY(!BusyIndicator::isOn());
        });
        QCOMPARE(list.recordCount(), 1);
        // The one row left is the activity loaded at the beginning, not the refused one, which
        // started at 09:01.
        QCOMPARE(list.field(QStringLiteral("DTHRINIAPROCSA")).asDateTime(), at(10, 8));
    }

    // Every opening is a fresh dialog with a fresh pre-fill.
    void secondOpeningStartsAfresh() {
        WindowFixture fixture;
        fixture.answerPrefill({});
        QPointer<TfrmAtivCSA> first;
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            first = &dialog;
            // An hour that must not turn up again: the second dialog has to show 09:31 from its
            // own pre-fill.
            typeInto(dialog.medHrInic, QStringLiteral("0800"));
            QTest::mouseClick(dialog.sbtCancel, Qt::LeftButton);
        });
        // Delivers the pending deletion, so the second opening cannot come across the first
        // dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        fixture.answerPrefill({activityRow(at(10, 8), at(10, 9, 30))});
        withDialog(this, QStringLiteral("PROJETO"), [&](TfrmAtivCSA& dialog) {
            QCOMPARE(dialog.medHrInic->displayText(), QStringLiteral("09:31"));
            QVERIFY(dialog.medHrFin->value().isEmpty());
        });
        // One call for each opening: the answer of the first is not reused.
        QCOMPARE(fixture.server.callsTo(QStringLiteral("GetAtivCSA")).size(), 2);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the class is declared in a source file, and that output needs the full class definition.
QTEST_MAIN(TestAtivCSADialog)
#include "tst_ativcsa_dialog.moc"
