/*
 * Checks that rows and row changes survive the trip into CBOR packets and back, and that damaged
 * packets are turned away. Helpers in the unnamed namespace supply two kinds of input: sample rows
 * that go through the real writers, and packets pieced together from raw CBOR for shapes chosen
 * byte by byte. Good packets are read back and compared with their source. Bad ones have to end in
 * csa::Error, and the tests that load them into a RecordSet also look at the state the set is left
 * in. The tests share no mutable state, so each can run alone.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <limits>

using csa::DataPacket;
using csa::FieldDefs;

namespace {

// One column of each field type the tests exercise, in the order text, date, float, integer, blob.
// Rows and change lists refer to columns by these positions, so reordering the fields means
// reordering everyTypeRows() and the index lists too.
const FieldDefs& everyType() {
    static const FieldDefs fields{
        csa::stringField("TEXTO", 30, "Texto"),        csa::dateTimeField("MOMENTO"),
        csa::floatField("VALOR", {}, true, "##0.00%"), csa::integerField("QTD"),
        csa::blobField("CONTEUDO", {}, false),
    };
    return fields;
}

// Row 0 holds ordinary values. Row 1 has characters outside Latin-1, a negative integer too large
// for 32 bits and a blob with a zero byte. Row 2 pairs an empty text and an empty blob with nulls,
// and row 3 has a null text and a null blob, so the two cases can be told apart. Tests pick rows
// by index; add new ones at the end and adjust the expected count of 4.
QList<QVariantList> everyTypeRows() {
    return {
        {QString("Não - Conforme"), csa::wallClock(QDate(2024, 3, 5)), 45.5, qint64(7),
         QByteArray("{\\rtf1}")},
        {QString("Serviço ✓ 😀"), csa::wallClock(QDate(1999, 12, 31), QTime(23, 59, 58)), -0.001,
         qint64(-9'000'000'000'000), QByteArray("\0\x01\xff", 3)},
        {QString(""), QVariant(), QVariant(), QVariant(), QByteArray("")},
        {QVariant(), csa::wallClock(QDate(1, 1, 1)), 1e300, qint64(0), QVariant()},
    };
}

// Runs `write` against a fresh stream and returns the bytes it produced. The inner block destroys
// the writer before the buffer is handed back.
QByteArray cbor(const std::function<void(QCborStreamWriter&)>& write) {
    QByteArray bytes;
    {
        QCborStreamWriter out(&bytes);
        write(out);
    }
    return bytes;
}

// Encodes field definitions as a list of six-item lists, with the name and the numeric type taken
// from the caller and fixed values for the other four. The type is a plain number so that a test
// can pass one no field type has, such as 9.
QByteArray fieldList(const QList<std::pair<QString, qint64>>& fields) {
    return cbor([&](QCborStreamWriter& out) {
        out.startArray(quint64(fields.size()));
        for (const auto& [name, type] : fields) {
            out.startArray(6);
            out.append(name);
            out.append(type);
            out.append(qint64(10));
            out.append(QString());
            out.append(true);
            out.append(QString());
            out.endArray();
        }
        out.endArray();
    });
}

// A packet map written by hand around raw CBOR for its field list and its rows.
QByteArray crafted(qint64 version, const QByteArray& fieldsCbor, const QByteArray& rowsCbor) {
    // The marks are encoded as whole CBOR texts, so replacing one removes its length byte as well:
    // "@F@" becomes 63 40 46 40, and those four bytes give way to the raw item. Searching for the
    // bare characters would leave the 63 behind and break the map.
    const QByteArray fieldsMark = cbor([](QCborStreamWriter& out) { out.append(QLatin1StringView("@F@")); });
    const QByteArray rowsMark = cbor([](QCborStreamWriter& out) { out.append(QLatin1StringView("@R@")); });
    QByteArray bytes = cbor([&](QCborStreamWriter& out) {
        out.startMap(3);
        out.append(QLatin1StringView("v"));
        out.append(version);
        out.append(QLatin1StringView("f"));
        out.append(QLatin1StringView("@F@"));
        out.append(QLatin1StringView("r"));
        out.append(QLatin1StringView("@R@"));
        out.endMap();
    });
    // The second replacement also scans the field bytes just put in, so `fieldsCbor` must not
    // contain the encoded "@R@". Neither argument is checked for being valid CBOR, which is what
    // lets the tests plant broken items.
    bytes.replace(fieldsMark, fieldsCbor);
    bytes.replace(rowsMark, rowsCbor);
    return bytes;
}

// Spaces in the hex are skipped by fromHex and just separate the CBOR items for the reader.
// Without `fields` the packet has one text column, A, so a well-formed row is a list of one text.
QByteArray withRows(const char* rowsHex, const QList<std::pair<QString, qint64>>& fields = {{"A", 1}}) {
    return crafted(1, fieldList(fields), QByteArray::fromHex(rowsHex));
}

// A packet whose only field definition is `entry`, raw CBOR.
QByteArray fieldDefinition(QByteArray entry) {
    entry.prepend(char(0x81)); // a list of one definition
    // 80 is an empty list of rows, so a refusal has to come from the definition itself.
    return crafted(1, entry, QByteArray::fromHex("80"));
}

// Writes the six items of a text field's definition without the list header. The caller puts the
// header in front, which lets it claim a different number of items: 86 for the six written here,
// 89 when three more follow.
void textItems(QCborStreamWriter& out, qint64 size) {
    out.append(QLatin1StringView("A"));
    out.append(1);
    out.append(size);
    out.append(QLatin1StringView(""));
    out.append(true);
    out.append(QLatin1StringView(""));
}

// Fills the cdsServPres layout through PacketWriter, choosing the call by the type of each field,
// since a value has to match its column. The date is January 2 plus the row number, so `rowCount`
// must stay at 30 or below: row 29 gives January 31, and row 30 would ask for day 32.
DataPacket realisticPacket(int rowCount) {
    csa::PacketWriter writer(csa::layouts::cdsServPres());
    for (int row = 0; row < rowCount; ++row) {
        writer.beginRow();
        for (const csa::FieldDef& def : csa::layouts::cdsServPres()) {
            switch (def.type) {
            case csa::FieldType::String:
                // The text is cut to the declared size of the field: with a size of 5, "Serviço 0"
                // becomes "Servi".
                writer.addString(QString("Serviço %1").arg(row).left(def.size));
                break;
            case csa::FieldType::DateTime:
                writer.addDateTime(csa::wallClock(QDate(2024, 1, 2 + row), QTime(8, 30)));
                break;
            case csa::FieldType::Float:
                writer.addFloat(1.25 * row);
                break;
            default:
                writer.addNull();
            }
        }
        writer.endRow();
    }
    return writer.finish();
}

// Construction and reading sit in the same try because either may detect the damage. The message
// prefix is compared too, so a csa::Error raised for another reason does not pass. A failure
// returns from this helper, not from the test that called it, which goes on with its next
// statement.
void expectRefused(const QByteArray& bytes) {
    try {
        DataPacket(bytes).rows();
        QFAIL("a malformed packet was accepted");
    } catch (const csa::Error& error) {
        QVERIFY2(error.message().startsWith("Pacote de dados inválido"), qPrintable(error.message()));
    }
}

} // namespace

// Qt Test finds tests through the private slots, so a new test must be declared here to run. A
// slot named like a test plus _data supplies its rows, and the test then runs once per row.
// Q_OBJECT inside a .cpp file is also why the .moc file is included at the end.
class TestPackets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripsEveryFieldType();
    void recordSetReadsAndWritesTheSameValues();
    void fieldDefinitionsTravel_data();
    void fieldDefinitionsTravel();
    void changePacketRoundTrip();
    void packetsAreStandardCbor();
    void writerRefusesMisuse();
    void wallMsWritesWhatDateTimeWrites_data();
    void wallMsWritesWhatDateTimeWrites();
    void wallMsOutsideTheYearsIsRefused_data();
    void wallMsOutsideTheYearsIsRefused();
    void malformedPacketsAreRefused_data();
    void malformedPacketsAreRefused();
    void everyTruncationIsRefused();
    void corruptedBytesNeverCrash();
    void failedLoadKeepsTheSet();
    void malformedChangePacketsAreRefused();
};

void TestPackets::roundTripsEveryFieldType() {
    const DataPacket packet = DataPacket::fromRows(everyType(), everyTypeRows());
    QCOMPARE(packet.fields(), everyType());
    const QList<QVariantList> rows = packet.rows();
    QCOMPARE(rows.size(), 4);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < everyType().size(); ++column) {
            const QVariant expected = everyTypeRows()[row][column];
            const QVariant actual = rows[row][column];
            // Null has to match null before values are compared. The message gives row and column,
            // so "2/1" points at the null date of the third row.
            QVERIFY2(expected.isValid() == actual.isValid(),
                     qPrintable(QString("%1/%2").arg(row).arg(column)));
            if (expected.isValid())
                QCOMPARE(actual, expected);
        }
    }
    // An empty text and an empty value stay apart.
    QCOMPARE(rows[2][0].metaType().id(), QMetaType::QString);
    // Row 2 holds an empty text and row 3 a null. The first must come back as a valid QString, the
    // second as an invalid variant.
    QVERIFY(!rows[3][0].isValid());
}

// Loading leaves the set on the first record, which is why row 0 is checked before next() and row
// 1 after it. The last comparison writes the set out again while it stands on the second record,
// showing that toPacket() covers the whole set and does not depend on the position.
void TestPackets::recordSetReadsAndWritesTheSameValues() {
    const DataPacket packet = DataPacket::fromRows(everyType(), everyTypeRows());
    csa::RecordSet set("cdsTipos", everyType());
    set.loadPacket(packet);
    QCOMPARE(set.recordCount(), 4);
    QCOMPARE(set["TEXTO"].asString(), QString("Não - Conforme"));
    QCOMPARE(set["MOMENTO"].asDateTime(), csa::wallClock(QDate(2024, 3, 5)));
    QCOMPARE(set["VALOR"].asFloat(), 45.5);
    QCOMPARE(set["CONTEUDO"].asBytes(), QByteArray("{\\rtf1}"));
    set.next();
    QCOMPARE(set["TEXTO"].asString(), QString("Serviço ✓ 😀"));
    QCOMPARE(set["QTD"].asInteger(), qint64(-9'000'000'000'000));
    QCOMPARE(set["CONTEUDO"].asBytes(), QByteArray("\0\x01\xff", 3));
    QCOMPARE(set.toPacket().rows(), packet.rows());
}

void TestPackets::fieldDefinitionsTravel_data() {
    QTest::addColumn<FieldDefs>("fields");
    QTest::newRow("cdsServPres") << csa::layouts::cdsServPres();
    QTest::newRow("cdsAtivProj") << csa::layouts::cdsAtivProj();
    QTest::newRow("qryCliente") << csa::layouts::qryCliente();
    QTest::newRow("cdsPeriodo") << csa::layouts::cdsPeriodo();
    QTest::newRow("cdsOrdFatu") << csa::layouts::cdsOrdFatu();
}

// With no rows, the definitions are the sole content, so both packet kinds must carry them in full
// even when there is nothing to describe.
void TestPackets::fieldDefinitionsTravel() {
    QFETCH(FieldDefs, fields);
    const DataPacket packet = DataPacket::fromRows(fields, {});
    QCOMPARE(packet.fields(), fields);
    QVERIFY(packet.rows().isEmpty());
    const csa::ChangePacket changes = csa::ChangePacket::make(fields, {});
    QCOMPARE(changes.fields(), fields);
}

void TestPackets::changePacketRoundTrip() {
    using Kind = csa::RowChange::Kind;
    const QVariantList original = everyTypeRows()[0];
    QList<csa::RowChange> changes;
    // Each entry of `changed` is a column number, and the value at the same position in `current`
    // belongs to it. Here column 0 becomes "Serviço" and column 2 becomes null. A delete carries
    // just the original row, and an insert has no original.
    changes.append({Kind::Modify, original, {0, 2}, {QString("Serviço"), QVariant()}});
    changes.append({Kind::Delete, everyTypeRows()[1], {}, {}});
    changes.append({Kind::Insert, {}, {0, 1, 2, 3, 4}, everyTypeRows()[3]});
    const csa::ChangePacket packet = csa::ChangePacket::make(everyType(), changes);
    QCOMPARE(packet.fields(), everyType());
    const QList<csa::RowChange> read = packet.changes();
    QCOMPARE(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read[i].kind, changes[i].kind);
        QCOMPARE(read[i].changed, changes[i].changed);
        QCOMPARE(read[i].original.size(), changes[i].original.size());
        QCOMPARE(read[i].current.size(), changes[i].current.size());
    }
    QCOMPARE(read[0].original[1], original[1]);
    QCOMPARE(read[0].current[0], QVariant(QString("Serviço")));
    // A column changed to null is still listed as changed; its current value is an invalid
    // variant, which differs from leaving the column out.
    QVERIFY(!read[0].current[1].isValid());
    QCOMPARE(read[1].original[3], QVariant(qint64(-9'000'000'000'000)));
    QCOMPARE(read[2].current[1], everyTypeRows()[3][1]);
}

// Other CBOR tools read our packets, and we read what they write: short floats, chunked texts.
void TestPackets::packetsAreStandardCbor() {
    QCborParserError error;
    // Parsed with Qt's own CBOR reader rather than DataPacket, so a mistake shared by our writer
    // and reader would show up here.
    const QCborValue value =
        QCborValue::fromCbor(DataPacket::fromRows(everyType(), everyTypeRows()).bytes(), &error);
    QCOMPARE(error.error, QCborError::NoError);
    QCOMPARE(value["v"].toInteger(), 1);
    QCOMPARE(value["f"].toArray().size(), everyType().size());
    QCOMPARE(value["f"][0][0].toString(), QString("TEXTO"));
    QCOMPARE(value["r"].toArray().size(), 4);
    QCOMPARE(value["r"][0][0].toString(), QString("Não - Conforme"));
    // A date travels as a plain integer, the same number toWallMs() gives.
    QCOMPARE(value["r"][0][1].toInteger(), csa::toWallMs(csa::wallClock(QDate(2024, 3, 5))));

    // The three values use encodings shorter than a double: a half float, a single float and an
    // integer. All sit in Float columns and must come back as 1.5, 0.25 and -1.0.
    const QByteArray row = cbor([](QCborStreamWriter& out) {
        out.startArray(3);
        out.append(qfloat16(1.5f));
        out.append(0.25f);
        out.append(QCborNegativeInteger(1)); // -1, read as a Float
        out.endArray();
    });
    const QByteArray bytes = crafted(1, fieldList({{"A", 3}, {"B", 3}, {"C", 3}, {"D", 1}}),
                                     QByteArray::fromHex("81") + row.left(row.size()));
    QByteArray withText = bytes;
    // 83 is the header of the three-value row. The search finds it because no earlier byte of this
    // packet has that value: the field list starts with 84 and its definitions with 86. Changing
    // the number of fields to three would break this.
    withText[withText.indexOf(char(0x83))] = char(0x84); // the row gains a fourth value: a chunked text
    // Appending at the end extends the row because the rows are the last map entry and the lists
    // around it have fixed counts, with no closing byte. 7f opens a chunked text, 62 6162 is "ab",
    // 61 63 is "c" and ff closes it, giving "abc".
    withText.insert(withText.size(), QByteArray::fromHex("7f 62 6162 61 63 ff"));
    const QList<QVariantList> rows = DataPacket(withText).rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], QVariantList({1.5, 0.25, -1.0, QString("abc")}));
}

// The calls form one sequence on a single row: each refused call must leave the writer where it
// was, so that the next correct value still lands in its column. If a refusal used up a column or
// closed the row, the later calls would fail.
void TestPackets::writerRefusesMisuse() {
    csa::PacketWriter writer(everyType());
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addString(u"fora de linha"));
    writer.beginRow();
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addInteger(1)); // TEXTO is a string
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addWallMs(0));
    writer.addString(u"ok");
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.endRow()); // four values missing
    writer.addNull();
    // NaN is refused in the VALOR column, which then still accepts 1.
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addFloat(qQNaN()));
    writer.addFloat(1);
    writer.addInteger(2);
    writer.addBlob("x");
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addNull()); // one value too many
    writer.endRow();
    QCOMPARE(writer.finish().rows().size(), 1);

    // Year 10000 is the first one past the range; 9999 is accepted in the wallMs tests below.
    csa::PacketWriter dates(FieldDefs{csa::dateTimeField("D")});
    dates.beginRow();
    QVERIFY_THROWS_EXCEPTION(csa::Error, dates.addDateTime(csa::wallClock(QDate(10000, 1, 1))));

    using Kind = csa::RowChange::Kind;
    // A Modify needs the original row, and here it is empty.
    QVERIFY_THROWS_EXCEPTION(csa::Error,
                             csa::ChangePacket::make(everyType(), {{Kind::Modify, {}, {0}, {QString("a")}}}));
    // The columns are given as 1 then 0. The values are nulls, which an insert may carry, so the
    // order is what gets refused.
    QVERIFY_THROWS_EXCEPTION(
        csa::Error,
        csa::ChangePacket::make(everyType(), {{Kind::Insert, {}, {1, 0}, {QVariant(), QVariant()}}}));
}

void TestPackets::wallMsWritesWhatDateTimeWrites_data() {
    QTest::addColumn<QDateTime>("value");
    // A moment before the epoch has a negative count of milliseconds, where rounding toward zero
    // would give a wrong second or day.
    QTest::newRow("before 1970") << csa::wallClock(QDate(1969, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("epoch") << csa::wallClock(QDate(1970, 1, 1));
    QTest::newRow("leap day") << csa::wallClock(QDate(2024, 2, 29), QTime(12, 30, 0, 5));
    QTest::newRow("first of year 1") << csa::wallClock(QDate(1, 1, 1));
    QTest::newRow("last of year 9999") << csa::wallClock(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    // No such local time in America/Sao_Paulo: the wall clock keeps it all the same.
    QTest::newRow("midnight of a DST start") << csa::wallClock(QDate(2018, 11, 4));
}

void TestPackets::wallMsWritesWhatDateTimeWrites() {
    QFETCH(QDateTime, value);
    const FieldDefs fields{csa::dateTimeField("D"), csa::stringField("T", 5)};
    // Builds the same one-row packet apart from the call that adds the date. The text after it
    // shows that both calls leave the writer at the next column.
    const auto packet = [&fields](const std::function<void(csa::PacketWriter&)>& addDate) {
        csa::PacketWriter writer(fields);
        writer.beginRow();
        addDate(writer);
        writer.addString(u"fim");
        writer.endRow();
        return writer.finish();
    };
    const DataPacket byMs = packet([&](csa::PacketWriter& w) { w.addWallMs(csa::toWallMs(value)); });
    QCOMPARE(byMs.bytes(), packet([&](csa::PacketWriter& w) { w.addDateTime(value); }).bytes());
    // Equal bytes alone could hide the same mistake in both calls, so the value is read back too.
    QCOMPARE(byMs.rows().constFirst().constFirst().toDateTime(), value);
}

void TestPackets::wallMsOutsideTheYearsIsRefused_data() {
    QTest::addColumn<qint64>("ms");
    const qint64 firstOfYear1 = csa::toWallMs(csa::wallClock(QDate(1, 1, 1)));
    const qint64 lastOfYear9999 = csa::toWallMs(csa::wallClock(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    // One millisecond beyond each end pins the exact limits. The two qint64 extremes catch a range
    // check whose arithmetic overflows.
    QTest::newRow("before year 1") << firstOfYear1 - 1;
    QTest::newRow("after year 9999") << lastOfYear9999 + 1;
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min();
    QTest::newRow("highest") << std::numeric_limits<qint64>::max();
}

void TestPackets::wallMsOutsideTheYearsIsRefused() {
    QFETCH(qint64, ms);
    csa::PacketWriter writer(FieldDefs{csa::dateTimeField("D")});
    writer.beginRow();
    // Had the refused value counted, the addNull() below would be one too many for this
    // single-column row.
    QVERIFY_THROWS_EXCEPTION(csa::Error, writer.addWallMs(ms));
    writer.addNull(); // the refused value took no place in the row
    writer.endRow();
    QCOMPARE(writer.finish().rows(), QList<QVariantList>({{QVariant()}}));
}

void TestPackets::malformedPacketsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray valid = DataPacket::fromRows(everyType(), everyTypeRows()).bytes();

    // In the hex below, 9f opens a list without a count and ff closes it, 80 is an empty list, 81
    // a list of one, and 61 61 the text "a". So "9f 81 6161 ff" would be one good row for the
    // default field, and each case departs from that in one way.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a map") << QByteArray::fromHex("8101");
    QTest::newRow("wrong version") << crafted(2, fieldList({{"A", 1}}), QByteArray::fromHex("80"));
    QTest::newRow("version missing") << cbor([](QCborStreamWriter& out) {
        out.startMap(1);
        out.append(QLatin1StringView("f"));
        out.startArray(0);
        out.endArray();
        out.endMap();
    });
    QTest::newRow("version as text") << cbor([](QCborStreamWriter& out) {
        out.startMap(1);
        out.append(QLatin1StringView("v"));
        out.append(QLatin1StringView("1"));
        out.endMap();
    });
    QTest::newRow("no fields") << crafted(1, fieldList({}), QByteArray::fromHex("80"));
    QTest::newRow("unknown field type") << withRows("80", {{"A", 9}});
    // Names that differ in letter case alone count as the same field.
    QTest::newRow("repeated field") << withRows("80", {{"A", 1}, {"a", 1}});
    QTest::newRow("rows not a list") << withRows("01");
    QTest::newRow("row too short") << withRows("9f 80 ff");
    QTest::newRow("row too long") << withRows("9f 82 6161 6162 ff");
    QTest::newRow("indefinite row") << withRows("9f 9f 6161 ff ff");
    QTest::newRow("integer in a text field") << withRows("9f 81 01 ff");
    QTest::newRow("bool in a text field") << withRows("9f 81 f5 ff");
    QTest::newRow("nested list as a value") << withRows("9f 81 81 6161 ff");
    QTest::newRow("tagged value") << withRows("9f 81 c1 6161 ff");
    // c3 announces a two-byte character, but 28 cannot be its second byte.
    QTest::newRow("invalid UTF-8") << withRows("9f 81 62 c328 ff");
    // 7b is followed by an eight-byte length, here the largest qint64, with a single byte of text
    // behind it. A reader that reserves memory or adds to an offset before comparing with the
    // bytes left would fail or overflow.
    QTest::newRow("absurd text length") << withRows("9f 81 7b 7fffffffffffffff 61 ff");
    QTest::newRow("text longer than the bytes") << withRows("9f 81 7a 00100000 6161 ff");
    QTest::newRow("absurd chunk in a text") << withRows("9f 81 7f 7a 7fffffff 61 ff ff");
    // The count claims the largest qint64 number of rows while one is present, so it cannot be
    // used to reserve space unchecked.
    QTest::newRow("absurd row count") << withRows("9b 7fffffffffffffff 81 6161");
    QTest::newRow("rows never end") << withRows("9f 81 6161");
    QTest::newRow("absurd field count")
        << crafted(1, QByteArray::fromHex("9b 00000000ffffffff 80"), QByteArray::fromHex("80"));
    QTest::newRow("absurd field size")
        << fieldDefinition(QByteArray::fromHex("86") + cbor([](QCborStreamWriter& out) {
                               textItems(out, Q_INT64_C(0x7fffffffffffffff));
                           }));
    QTest::newRow("short field definition") << fieldDefinition(QByteArray::fromHex("82 6141 01"));
    // A ninth item nested far deeper than any packet needs.
    QTest::newRow("deep nesting") << fieldDefinition(QByteArray::fromHex("89") +
                                                     cbor([](QCborStreamWriter& out) {
                                                         // textItems gives the first six of the nine items,
                                                         // false and 0 are the seventh and eighth, and the
                                                         // chain of 100,000 one-item lists is the ninth. A
                                                         // reader that recursed once per list would risk
                                                         // running out of stack.
                                                         textItems(out, 10);
                                                         out.append(false);
                                                         out.append(0);
                                                     }) +
                                                     QByteArray(100'000, '\x81') + QByteArray::fromHex("01"));
    QTest::newRow("trailing bytes") << QByteArray(valid + '\0');
    QTest::newRow("date out of range") << withRows("9f 81 1b 7fffffffffffffff ff", {{"D", 2}});
    // The largest unsigned 64-bit value is valid CBOR but has no qint64 equivalent; a plain cast
    // would turn it into -1.
    QTest::newRow("integer beyond 64 bits") << withRows("9f 81 1b ffffffffffffffff ff", {{"Q", 4}});
    // f97e00 is NaN as a half float, the value PacketWriter::addFloat() also refuses.
    QTest::newRow("not a number") << withRows("9f 81 f97e00 ff", {{"F", 3}});
    QTest::newRow("extra map entry") << [] {
        QByteArray bytes = DataPacket::fromRows(everyType(), {}).bytes();
        bytes[0] = char(0xa4); // the map now claims four entries
        bytes.append(QByteArray::fromHex("6178 01"));
        return bytes;
    }();
    QTest::newRow("random bytes") << [] {
        // The fixed seed gives the same bytes on each run, so a failure can be repeated. The first
        // byte is set to a3, a map of three entries, to get the reader past the opening check and
        // into the noise.
        QRandomGenerator random(20240305);
        QByteArray bytes(4096, '\0');
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        bytes[0] = char(0xa3);
        return bytes;
    }();
}

void TestPackets::malformedPacketsAreRefused() {
    QFETCH(QByteArray, bytes);
    expectRefused(bytes);
    // The same bytes are tried through a set with no declared fields. It must remain closed, not
    // open and half filled.
    csa::RecordSet set("cdsTeste");
    QVERIFY_THROWS_EXCEPTION(csa::Error, set.loadPacket(DataPacket(bytes)));
    QVERIFY(!set.isActive());
}

void TestPackets::everyTruncationIsRefused() {
    const QByteArray bytes = realisticPacket(2).bytes();
    // The whole packet has to read first; otherwise the loop would pass for a packet that was bad
    // from the start. The loop stops one byte short of the full length.
    QCOMPARE(DataPacket(bytes).rows().size(), 2);
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        // A new set for each cut keeps one length from affecting the isActive() check of the next.
        csa::RecordSet set("cdsServPres", csa::layouts::cdsServPres());
        try {
            set.loadPacket(DataPacket(bytes.left(length)));
            QFAIL(qPrintable(QString("a packet cut at %1 bytes was accepted").arg(length)));
        } catch (const csa::Error& error) {
            QVERIFY2(error.message().startsWith("Pacote de dados inválido"), qPrintable(error.message()));
        }
        QVERIFY(!set.isActive());
    }
}

// Every byte replaced in turn: the packet either still reads or is refused with csa::Error.
void TestPackets::corruptedBytesNeverCrash() {
    const QByteArray bytes = realisticPacket(1).bytes();
    int refused = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // ff is the byte that closes an open-ended list, and 7b turns the next eight bytes into a
        // text length, so both upset the structure. Inside a text, 7b is just "{", which is why
        // some corrupted packets still load.
        for (char replacement : {'\xff', '\x7b'}) {
            QByteArray corrupted = bytes;
            corrupted[at] = replacement;
            csa::RecordSet set("cdsServPres", csa::layouts::cdsServPres());
            try {
                set.loadPacket(DataPacket(corrupted));
            } catch (const csa::Error&) {
                ++refused;
            }
        }
    }
    // The number refused depends on the layout, so it is not fixed; above zero proves the damage
    // reached the reader.
    QVERIFY(refused > 0);
}

void TestPackets::failedLoadKeepsTheSet() {
    csa::RecordSet set("cdsTipos", everyType());
    set.loadPacket(DataPacket::fromRows(everyType(), everyTypeRows()));
    set.next();
    int hooks = 0;
    // The hook is set after the first load, so it counts later openings alone and must stay at 0
    // when a load fails.
    set.afterOpen = [&](csa::RecordSet&) { ++hooks; };
    const QByteArray cut = DataPacket::fromRows(everyType(), everyTypeRows()).bytes().chopped(3);
    QVERIFY_THROWS_EXCEPTION(csa::Error, set.loadPacket(DataPacket(cut)));
    QCOMPARE(hooks, 0);
    QCOMPARE(set.recordCount(), 4);
    // recNo() counts from 0, so one next() after loading gives 1. The failed load must keep this
    // position as well as the rows.
    QCOMPARE(set.recNo(), 1);
    QCOMPARE(set["TEXTO"].asString(), QString("Serviço ✓ 😀"));

    // A packet whose field has another type than the declared one.
    const FieldDefs other{csa::integerField("TEXTO")};
    // This packet is valid in itself; the clash is between its integer TEXTO and the text TEXTO
    // the set declares.
    QVERIFY_THROWS_EXCEPTION(csa::Error, set.loadPacket(DataPacket::fromRows(other, {{qint64(1)}})));
    QCOMPARE(set.recordCount(), 4);
}

void TestPackets::malformedChangePacketsAreRefused() {
    using Kind = csa::RowChange::Kind;
    const QByteArray bytes =
        csa::ChangePacket::make(everyType(), {{Kind::Modify, everyTypeRows()[0], {0}, {QString("novo")}},
                                              {Kind::Delete, everyTypeRows()[1], {}, {}}})
            .bytes();
    // Reading the uncut packet first shows that the refusals below come from the cutting.
    QCOMPARE(csa::ChangePacket(bytes).changes().size(), 2);
    for (qsizetype length = 0; length < bytes.size(); ++length)
        QVERIFY_THROWS_EXCEPTION(csa::Error, csa::ChangePacket(bytes.left(length)).changes());
    // A data packet is not a change packet.
    QVERIFY_THROWS_EXCEPTION(csa::Error,
                             csa::ChangePacket(DataPacket::fromRows(everyType(), {}).bytes()).changes());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPackets)
#include "tst_packets.moc"
