/*
 * Feeds one row of shift times to the services window and checks what its boxes and totals show. A
 * data slot lists the cases; the test slot turns a case into field values, show() loads them into
 * cdsHorario and calls MostraHorarios, and the widgets are read back. The same row fills two
 * groups of boxes: horarioPont from the TUR fields, with a total worked out from the times, and
 * horarioServ from the FAT fields, with a total taken from QTHRAPROFATU.
 */
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tmaskedit.h"
#include "tst_browse_fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace csa;
using browse::at;

namespace {

// The four served times of one case, in the order entry 1, exit 1, entry 2, exit 2.
QVariantMap servedTimes(const QList<QDateTime>& times) {
    // Position i in the list picks the field name, so this order must match that of the cases, and
    // a case may hold no more than four times.
    static const QStringList fields{"DTHRENTR1TUR", "DTHRSAID1TUR", "DTHRENTR2TUR", "DTHRSAID2TUR"};
    QVariantMap values;
    // A null time gets no key: {8:00, null, 13:00, 17:00} yields three entries, and the missing
    // exit is an absent field.
    for (int i = 0; i < times.size(); ++i)
        if (!times[i].isNull())
            values.insert(fields[i], times[i]);
    return values;
}

// Loads first and refreshes second; in the other order the boxes would be filled from what the
// record set held before.
void show(TfrmContServAss& window, const QVariantMap& values) {
    window.cdsHorario->loadPacket(browse::horarioPacket(values));
    window.MostraHorarios();
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table for the slot named before
// the suffix, which then runs once per row with a window of its own.
class TestBrowseShiftTimes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // A shift counts as exit minus entry, dates included, and the two shifts are added as signed
    // durations. Hours are not wrapped at 24, and leftover seconds are cut off.
    void servedTotal_data() {
        QTest::addColumn<QList<QDateTime>>("times");
        QTest::addColumn<QString>("total");
        const QDateTime none;
        QTest::newRow("nothing served") << QList<QDateTime>{none, none, none, none} << "0:00";
        QTest::newRow("entry equals exit")
            << QList<QDateTime>{at(2008, 3, 10, 8), at(2008, 3, 10, 8), none, none} << "0:00";
        QTest::newRow("1st shift alone")
            << QList<QDateTime>{at(2008, 3, 10, 8), at(2008, 3, 10, 12, 30), none, none} << "4:30";
        QTest::newRow("both shifts") << QList<QDateTime>{at(2008, 3, 10, 8), at(2008, 3, 10, 12),
                                                         at(2008, 3, 10, 13, 15), at(2008, 3, 10, 17, 45)}
                                     << "8:30";
        QTest::newRow("across midnight")
            << QList<QDateTime>{at(2008, 3, 10, 22), at(2008, 3, 11, 6), none, none} << "8:00";
        QTest::newRow("exactly one day") << QList<QDateTime>{at(2008, 3, 10, 0), at(2008, 3, 10, 12),
                                                             at(2008, 3, 10, 12), at(2008, 3, 11, 0)}
                                         << "24:00";
        QTest::newRow("a day and a half hour")
            << QList<QDateTime>{at(2008, 3, 10, 6), at(2008, 3, 11, 6, 30), none, none} << "24:30";
        QTest::newRow("two days") << QList<QDateTime>{at(2008, 3, 10, 0), at(2008, 3, 11, 0),
                                                      at(2008, 3, 11, 0), at(2008, 3, 12, 0)}
                                  << "48:00";
        // Tenths of a day that floating-point days would add up to a hair below one day.
        QTest::newRow("tenths of a day make a whole day")
            << QList<QDateTime>{at(2008, 3, 10, 2, 24), at(2008, 3, 10, 16, 48), at(2008, 3, 10, 16, 48),
                                at(2008, 3, 11, 2, 24)}
            << "24:00";
        // The span is 3 h 59 min 30 s, which rounding to the nearest minute would show as 4:00.
        QTest::newRow("seconds dropped, not rounded")
            << QList<QDateTime>{at(2008, 3, 10, 8, 0, 30), at(2008, 3, 10, 12), none, none} << "3:59";
        QTest::newRow("a millisecond short of four hours")
            << QList<QDateTime>{at(2008, 3, 10, 8, 0, 0, 1), at(2008, 3, 10, 12), none, none} << "3:59";
        // A time part of zero is still a recorded time, so this shift is complete and counts 6
        // hours.
        QTest::newRow("exit at midnight")
            << QList<QDateTime>{at(2008, 3, 10, 18), at(2008, 3, 11, 0), none, none} << "6:00";
        // An incomplete shift counts nothing; the complete one still does.
        QTest::newRow("entry without its exit")
            << QList<QDateTime>{at(2008, 3, 10, 8), none, at(2008, 3, 10, 13), at(2008, 3, 10, 17)} << "4:00";
        QTest::newRow("exit without its entry")
            << QList<QDateTime>{none, at(2008, 3, 10, 12), at(2008, 3, 10, 13), at(2008, 3, 10, 17)}
            << "4:00";
        // The entry of the 1st shift and the exit of the 2nd are not paired, which would give
        // 9:00.
        QTest::newRow("every shift incomplete")
            << QList<QDateTime>{at(2008, 3, 10, 8), none, none, at(2008, 3, 10, 17)} << "0:00";
        // An exit recorded before its entry shows as a negative duration.
        QTest::newRow("exit before entry")
            << QList<QDateTime>{at(2008, 3, 10, 12), at(2008, 3, 10, 10, 30), none, none} << "-1:30";
        // 4:00 plus -1:00 gives 3:00; the negative shift is not raised to zero before the sum.
        QTest::newRow("a negative shift reduces the total")
            << QList<QDateTime>{at(2008, 3, 10, 8), at(2008, 3, 10, 12), at(2008, 3, 10, 14),
                                at(2008, 3, 10, 13)}
            << "3:00";
    }

    void servedTotal() {
        QFETCH(QList<QDateTime>, times);
        QFETCH(QString, total);
        TfrmContServAss window;
        show(window, servedTimes(times));
        QCOMPARE(window.horarioPont.medTotal->text(), total);
        // The billed times never make the served total, nor the other way round.
        QCOMPARE(window.horarioServ.medTotal->text(), QStringLiteral("0:00"));
    }

    // The billed total starts from a decimal number of hours. An exact half minute goes to the
    // even minute, and a missing or negative number shows 0:00, unlike a negative served total.
    void billedTotal_data() {
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<QString>("total");
        QTest::newRow("empty") << QVariant() << "0:00";
        QTest::newRow("zero") << QVariant(0.0) << "0:00";
        QTest::newRow("negative") << QVariant(-2.5) << "0:00";
        QTest::newRow("whole hours") << QVariant(2.0) << "2:00";
        QTest::newRow("half an hour") << QVariant(7.5) << "7:30";
        QTest::newRow("one minute") << QVariant(1.0 / 60.0) << "0:01";
        // 1.125 × 60 is exactly 67.5, a tie that goes up to the even 68, or 1:08; in the next row
        // 82.5 goes down to 82, or 1:22.
        QTest::newRow("half a minute rounds to even 8") << QVariant(1.125) << "1:08";
        QTest::newRow("half a minute rounds to even 22") << QVariant(1.375) << "1:22";
        QTest::newRow("half a minute rounds to even 52") << QVariant(2.875) << "2:52";
        QTest::newRow("half a minute rounds to even 38") << QVariant(3.625) << "3:38";
        QTest::newRow("half a minute rounds to even 8 again") << QVariant(2.625) << "2:38";
        // × 60 rounds these to k.5 in double precision; the exact product lies on one side of the half.
        QTest::newRow("just below half a minute") << QVariant(0.09166666666666666) << "0:05";
        // A tie would go to the even 456 and show 7:36; the stored value lies slightly over the
        // half, so 457 minutes are expected.
        QTest::newRow("just above half a minute") << QVariant(7.608333333333333) << "7:37";
        // 479.94 minutes round to 480 before the split into hours and minutes; rounding the
        // minutes afterwards could give 7:60.
        QTest::newRow("rounding reaches the next hour") << QVariant(7.999) << "8:00";
        QTest::newRow("just below the next hour") << QVariant(7.991666666666666) << "7:59";
        QTest::newRow("a hundred hours") << QVariant(100.25) << "100:15";
    }

    void billedTotal() {
        QFETCH(QVariant, hours);
        QFETCH(QString, total);
        TfrmContServAss window;
        // The billed entry and exit lie ten hours apart in each case, yet no case expects 10:00:
        // the total must come from QTHRAPROFATU alone.
        show(window, {{"QTHRAPROFATU", hours},
                      {"DTHRENTR1FAT", at(2008, 3, 10, 8)},
                      {"DTHRSAID1FAT", at(2008, 3, 10, 18)}});
        QCOMPARE(window.horarioServ.medTotal->text(), total);
    }

    // Each of the eight times in its date box (the day) and its time box (HH:MM, seconds dropped).
    void timesInTheirBoxes() {
        TfrmContServAss window;
        show(window, {{"DTHRENTR1TUR", at(2008, 3, 10, 22, 5, 59)},
                      {"DTHRSAID1TUR", at(2008, 3, 11, 0, 0)},
                      {"DTHRENTR2TUR", at(2008, 3, 11, 7, 9)},
                      {"DTHRSAID2TUR", at(2008, 3, 11, 9, 0)},
                      {"DTHRENTR1FAT", at(2008, 3, 12, 8, 0)},
                      {"DTHRSAID2FAT", at(2008, 3, 12, 17, 30)}});
        const QList<std::tuple<TDateEditPlus*, TMaskEdit*, QDate, QString>> expected{
            {window.horarioPont.depDtEnt1, window.horarioPont.medHrEnt1, QDate(2008, 3, 10), "22:05"},
            {window.horarioPont.depDtSai1, window.horarioPont.medHrSai1, QDate(2008, 3, 11), "00:00"},
            {window.horarioPont.depDtEnt2, window.horarioPont.medHrEnt2, QDate(2008, 3, 11), "07:09"},
            {window.horarioPont.depDtSai2, window.horarioPont.medHrSai2, QDate(2008, 3, 11), "09:00"},
            {window.horarioServ.depDtEnt1, window.horarioServ.medHrEnt1, QDate(2008, 3, 12), "08:00"},
            {window.horarioServ.depDtSai1, window.horarioServ.medHrSai1, QDate(), ""},
            {window.horarioServ.depDtEnt2, window.horarioServ.medHrEnt2, QDate(), ""},
            {window.horarioServ.depDtSai2, window.horarioServ.medHrSai2, QDate(2008, 3, 12), "17:30"}};
        for (const auto& [dateBox, timeBox, date, time] : expected) {
            QCOMPARE(dateBox->date(), date);
            QCOMPARE(dateBox->isEmptyText(), date.isNull());
            // value() holds the digits without the mask's colon, 2205 for 22:05, and is empty for
            // a missing time.
            QCOMPARE(timeBox->value(), QString(time).remove(QLatin1Char(':')));
            if (!time.isEmpty())
                QCOMPARE(timeBox->displayText(), time);
        }
        // Seconds hidden in the boxes still count: 1:54:01 from 22:05:59 to midnight plus 1:51:00
        // is 3:45:01, shown as 3:45. Adding up the displayed times would give 3:46.
        QCOMPARE(window.horarioPont.medTotal->text(), QStringLiteral("3:45"));
    }

    // A new row replaces everything the boxes showed, empty fields included.
    void emptyRowClearsTheBoxes() {
        TfrmContServAss window;
        show(window, {{"DTHRENTR1TUR", at(2008, 3, 10, 8)},
                      {"DTHRSAID1TUR", at(2008, 3, 10, 12)},
                      {"QTHRAPROFATU", 4.0}});
        // This packet has the same fields but no row, so the old values stay visible unless
        // MostraHorarios clears the boxes itself.
        window.cdsHorario->loadPacket(DataPacket::fromRows(window.cdsHorario->fields(), {}));
        window.MostraHorarios();
        QVERIFY(window.horarioPont.depDtEnt1->isEmptyText());
        QVERIFY(window.horarioPont.medHrEnt1->value().isEmpty());
        QCOMPARE(window.horarioPont.medTotal->text(), QStringLiteral("0:00"));
        QCOMPARE(window.horarioServ.medTotal->text(), QStringLiteral("0:00"));
    }
};

QTEST_MAIN(TestBrowseShiftTimes)
#include "tst_browse_shift_times.moc"
