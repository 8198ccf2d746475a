// The values that long lists write without going through QDateTime or QString: stored date-time texts
// read straight into wall-clock milliseconds, and the composed texts of the service list in UTF-8.
#include "csa/data/datetime.h"
#include "csa/data/packet.h"
#include "csa_texts.h"
#include "native_rows.h"
#include "packet_rows.h"

#include <QTest>

using csa::methods::NativeRows;

namespace {

// One row of database texts; a missing value is NULL.
class RowFixture : public NativeRows {
public:
    // Takes the columns in order, and the tests address them by that position; the index is not
    // checked, so a column beyond the list is an error of the test.
    explicit RowFixture(QList<std::optional<QByteArray>> values)
        : m_values(std::move(values)) {}

    // True once and false from then on. The tests read the columns directly, as the one row is
    // there without a call to next().
    bool next() override { return std::exchange(m_unread, false); }
    bool isNull(int column) const override { return !m_values[column]; }
    // The view points into m_values and is valid only while the fixture lives. NULL gives a null
    // view and an empty text an empty one; isNull tells them apart.
    QByteArrayView text(int column) const override {
        return m_values[column] ? QByteArrayView(*m_values[column]) : QByteArrayView();
    }
    // NULL and texts that are no number both come out as 0.
    double number(int column) const override { return text(column).toDouble(); }
    QByteArray bytes(int column) const override { return text(column).toByteArray(); }

private:
    QList<std::optional<QByteArray>> m_values;
    bool m_unread = true;
};

// A null pointer stands for NULL, while "" is a text that is present but empty. The result has the
// exact type of the test columns, which Qt Test requires of the values streamed into them.
std::optional<QByteArray> value(const char* text) {
    return text ? std::optional<QByteArray>(text) : std::nullopt;
}

// The packet of one row of one field written by `write`.
QByteArray packetOf(const csa::FieldDef& field, const std::function<void(csa::PacketWriter&)>& write) {
    // Two ways of writing the same value are compared through the bytes of whole packets, so a
    // difference in how a value or an empty one is encoded shows up, not only a difference in what
    // it reads as.
    csa::PacketWriter writer(csa::FieldDefs{field});
    writer.beginRow();
    write(writer);
    writer.endRow();
    return writer.finish().bytes();
}

} // namespace

// Holds the direct reading and writing of texts against the way through QDateTime and QString,
// which serves as the reference: the same value goes both ways and the results have to match.
class TestListValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every stored form reads as the wall clock that QDate and QTime make of its fields.
    void timestampsReadAsTheirWallClock_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // The text doubles as the name of its data row, so a failure names the text that caused
        // it.
        const auto row = [](const char* text, QDate date, QTime time) {
            QTest::newRow(text) << QByteArray(text) << date << time;
        };
        row("2026-12-08T18:05:00.000", QDate(2026, 12, 8), QTime(18, 5));
        row("2026-12-08 18:05:00", QDate(2026, 12, 8), QTime(18, 5));
        row("2026-12-08T18:05:07", QDate(2026, 12, 8), QTime(18, 5, 7));
        // Digits beyond the milliseconds are cut off, not rounded: .999999 gives 999 and does not
        // carry into 1970.
        row("1969-12-31 23:59:59.999999", QDate(1969, 12, 31), QTime(23, 59, 59, 999));
        // The day after 28 February, as 1900 is no leap year; 1600 below is one, being divisible
        // by 400.
        row("1900-03-01 00:00:00", QDate(1900, 3, 1), QTime(0, 0));
        row("1600-02-29T12:00:00.000", QDate(1600, 2, 29), QTime(12, 0));
        // The fraction is read by place value, not as a count of milliseconds: .5 is 500 and, in
        // the next row, .05 is 50.
        row("2024-02-29 23:59:59.5", QDate(2024, 2, 29), QTime(23, 59, 59, 500));
        row("2000-02-29 00:00:00.05", QDate(2000, 2, 29), QTime(0, 0, 0, 50));
        // This row and the next are the two ends of the accepted years, 1 and 9999.
        row("0001-01-01 00:00:00", QDate(1, 1, 1), QTime(0, 0));
        row("9999-12-31T23:59:59.999", QDate(9999, 12, 31), QTime(23, 59, 59, 999));
        row("2018-11-04 00:00:00", QDate(2018, 11, 4), QTime(0, 0)); // no such hour in America/Sao_Paulo
        row("2018-11-04T00:30:00.1234", QDate(2018, 11, 4), QTime(0, 30, 0, 123));
        row("2026-01-02 03:04:05.12345", QDate(2026, 1, 2), QTime(3, 4, 5, 123));
        // Nine digits of fraction are still accepted; the malformed texts include one with ten.
        row("2026-01-02 03:04:05.987654321", QDate(2026, 1, 2), QTime(3, 4, 5, 987));
    }
    void timestampsReadAsTheirWallClock() {
        QFETCH(QByteArray, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime expected = csa::wallClock(date, time);
        QCOMPARE(csa::methods::parseTimestampMs(text), csa::toWallMs(expected));
        QCOMPARE(csa::methods::parseTimestampText(text), expected);
        // wallMs is not overridden by the fixture, so this goes through the code that NativeRows
        // supplies to its subclasses.
        const RowFixture row({text});
        QCOMPARE(row.wallMs(0), csa::toWallMs(expected));
        // On one side the column is written from its text, on the other from the finished
        // QDateTime.
        QCOMPARE(QByteArray(packetOf(csa::dateTimeField("D"),
                                     [&](csa::PacketWriter& w) {
                                         csa::methods::writeColumn(w, csa::FieldType::DateTime, row, 0);
                                     })),
                 packetOf(csa::dateTimeField("D"), [&](csa::PacketWriter& w) { w.addDateTime(expected); }));
    }

    // A text that is no date-time reads as none, and a list writes it as an empty value.
    void malformedTimestampsAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        // Each text misses the form in one respect: a part absent or too short, a wrong separator,
        // a blank at either end, a zone, a bad fraction, a day or hour that does not exist, a
        // sign, or a year outside four digits. "infinity" and the BC suffix are forms in which
        // PostgreSQL writes dates.
        for (const char* text : {"",
                                 "2026-12-08",
                                 "2026-12-08T18:05",
                                 "2026-12-08 18:05:0",
                                 "2026/12/08 18:05:00",
                                 "2026-12-08X18:05:00",
                                 "2026-12-08 18.05.00",
                                 " 2026-12-08 18:05:00",
                                 "2026-12-08 18:05:00 ",
                                 "2026-12-08 18:05:00Z",
                                 "2026-12-08 18:05:00+00",
                                 "2026-12-08 18:05:00.",
                                 "2026-12-08 18:05:00,5",
                                 "2026-12-08 18:05:00.1234567890",
                                 "2026-12-08 18:05:00.12a",
                                 "0000-01-01 00:00:00",
                                 "2023-02-29 00:00:00",
                                 "1900-02-29 00:00:00",
                                 "2026-04-31 00:00:00",
                                 "2026-00-10 00:00:00",
                                 "2026-13-01 00:00:00",
                                 "2026-12-00 00:00:00",
                                 "2026-12-08 24:00:00",
                                 "2026-12-08 23:60:00",
                                 "2026-12-08 23:59:60",
                                 "2026-12-08 -1:00:00",
                                 "+2026-12-08 18:05:00",
                                 "20261208 180500000",
                                 "infinity",
                                 "10000-01-01 00:00:00",
                                 "0044-03-15 00:00:00 BC"})
            QTest::newRow(text) << QByteArray(text);
    }
    void malformedTimestampsAreRefused() {
        QFETCH(QByteArray, text);
        QCOMPARE(csa::methods::parseTimestampMs(text), std::nullopt);
        QCOMPARE(csa::methods::parseTimestampText(text), std::nullopt);
        const RowFixture row({text});
        QCOMPARE(row.wallMs(0), std::nullopt);
        // A default QDateTime is invalid, so no moment at all comes back, not some nearby one.
        QCOMPARE(row.dateTime(0), QDateTime());
        // The malformed text has to leave the same bytes as a NULL, so a reader of the packet
        // cannot tell the two apart.
        QCOMPARE(packetOf(csa::dateTimeField("D"),
                          [&](csa::PacketWriter& w) {
                              csa::methods::writeColumn(w, csa::FieldType::DateTime, row, 0);
                          }),
                 packetOf(csa::dateTimeField("D"), [](csa::PacketWriter& w) { w.addNull(); }));
    }

    // Over the whole calendar, at a step that meets every month, leap day and century, a moment's text
    // reads as QDateTime does and its stamp shows what QDateTime shows.
    void wholeCalendarAgreesWithQDateTime() {
        const QDate first(1, 1, 1);
        const QDate last(9999, 12, 31);
        // Thirteen days is less than half of any month, so each month is met at least twice; the
        // whole range comes to about 281,000 dates.
        for (QDate date = first; date <= last; date = date.addDays(13)) {
            // Three milliseconds short of 23:59:59, so a carry or a rounding would show as another
            // second, minute or day.
            const QDateTime moment = csa::wallClock(date, QTime(23, 59, 58, 997));
            const QByteArray text = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            const std::optional<qint64> ms = csa::methods::parseTimestampMs(text);
            QCOMPARE(ms, csa::toWallMs(moment));
            QByteArray stamp;
            // With no operator the stamp is the moment alone, without " por ". The seconds are
            // left out of it, so the comparison above is what checks them.
            csa::methods::appendStampUtf8(stamp, ms, {});
            QCOMPARE(stamp, moment.toString(QStringLiteral("dd/MM/yyyy HH:mm")).toLatin1());
        }
    }

    // The texts the service list composes, as it wrote them through QString: an empty one as an empty
    // value.
    void composedTextsAsBefore_data() {
        // Optional columns keep NULL and the empty text apart, since both occur below.
        QTest::addColumn<std::optional<QByteArray>>("moment");
        QTest::addColumn<std::optional<QByteArray>>("operatorCode");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<std::optional<QByteArray>>("number");
        QTest::addColumn<std::optional<QByteArray>>("version");
        QTest::addColumn<QString>("proposal");
        // The minute is cut and not rounded: 18:05:59.999 is shown as 18:05.
        QTest::newRow("all there") << value("2026-12-08T18:05:59.999") << value("GESTOR")
                                   << QStringLiteral("08/12/2026 18:05 por GESTOR") << value("0000000100")
                                   << value("01") << QStringLiteral("0000000100 - 01");
        QTest::newRow("accents") << value("2018-11-04 00:00:00") << value("JOSÉ")
                                 << QStringLiteral("04/11/2018 00:00 por JOSÉ") << value("PROPOSTA-Ç")
                                 << value("versão") << QStringLiteral("PROPOSTA-Ç - versão");
        // Without a moment the operator is dropped too, and without a number so is the version:
        // the first part decides whether there is any text.
        QTest::newRow("nulls") << value(nullptr) << value("GESTOR") << QString() << value(nullptr)
                               << value("01") << QString();
        // An empty operator leaves out " por " as well, and an empty number counts as missing.
        QTest::newRow("empty parts") << value("0001-01-01T00:00:00.000") << value("")
                                     << QStringLiteral("01/01/0001 00:00") << value("") << value("01")
                                     << QString();
        // A missing version does not take the separator with it: "123" becomes "123 - ".
        QTest::newRow("no operator, no version")
            << value("1969-12-31 23:59:59.999999") << value(nullptr) << QStringLiteral("31/12/1969 23:59")
            << value("123") << value(nullptr) << QStringLiteral("123 - ");
        // 30 February is unreadable and is treated like NULL. A number of one blank is not empty,
        // so it is kept and gives that blank followed by " - ".
        QTest::newRow("unreadable moment") << value("2026-02-30 10:00:00") << value("GESTOR") << QString()
                                           << value(" ") << value("") << QStringLiteral("  - ");
    }
    void composedTextsAsBefore() {
        QFETCH(std::optional<QByteArray>, moment);
        QFETCH(std::optional<QByteArray>, operatorCode);
        QFETCH(QString, stamp);
        QFETCH(std::optional<QByteArray>, number);
        QFETCH(std::optional<QByteArray>, version);
        QFETCH(QString, proposal);
        // The composers below read by position: 0 and 1 for the stamp, 2 and 3 for the proposal.
        const RowFixture row({moment, operatorCode, number, version});
        const csa::methods::Composer stampOf = [](const NativeRows& r, QByteArray& out) {
            csa::methods::appendStampUtf8(out, r.wallMs(0), r.text(1));
        };
        const csa::methods::Composer proposalOf = [](const NativeRows& r, QByteArray& out) {
            csa::methods::appendProposalUtf8(out, r.text(2), r.text(3));
        };
        const csa::FieldDef field = csa::stringField("T", 60);
        // Starts with leftovers on purpose, and both compositions share it: a composer that did
        // not clear the buffer first would carry the earlier text into its value.
        QByteArray buffer("left from the row before");
        const auto composed = [&](const csa::methods::Composer& composer) {
            return packetOf(field, [&](csa::PacketWriter& w) { composer.write(w, row, buffer); });
        };
        // The reference way: the finished QString through writeText, for the same field, so that
        // an empty text must also come out the same.
        const auto asBefore = [&](const QString& text) {
            return packetOf(field, [&](csa::PacketWriter& w) { csa::methods::writeText(w, text); });
        };
        QCOMPARE(composed(stampOf), asBefore(stamp));
        QCOMPARE(composed(proposalOf), asBefore(proposal));
        // The QString form of the proposal must agree with the UTF-8 one, including the cases
        // where a part is NULL.
        QCOMPARE(csa::methods::proposalText(row.string(2), row.string(3)), proposal);
    }
};

QTEST_GUILESS_MAIN(TestListValues)
#include "tst_list_values.moc"
