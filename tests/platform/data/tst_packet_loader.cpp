/*
 * Checks that a record set filled through PacketLoader, packet by packet, ends up as if one packet
 * had held all the rows, and that a load which fails or is abandoned leaves the set as it was.
 * Parts go in with add, may be made visible early with show, and become the set's list only with
 * finish; after a refused part or a finish, the loader takes nothing more. Contents compares whole
 * sets, and Fixture records the order of hooks and signals. The last tests go down to the stored
 * values: large rows, the limits between ways of keeping value lengths, and which bytes count as
 * valid text.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/packet_loader.h"
#include "csa/data/recordset.h"

#include <QRandomGenerator>
#include <QTest>
#include <optional>

using csa::DataPacket;
using csa::FieldDefs;
using csa::PacketLoader;
using csa::RecordSet;
using State = csa::RecordSet::State;

namespace {

// Covers text, date and time, floating point, integer and blob fields. Tests address the fields by
// position (2 is NMFUNC, 5 is QTD, 6 is FOTO), so a new field belongs at the end.
const FieldDefs& layout() {
    static const FieldDefs fields{
        csa::stringField("CDEMPRESA", 2), csa::stringField("CDFUNC", 10),
        csa::stringField("NMFUNC", 10),   csa::dateTimeField("DTSERVPREST"),
        csa::floatField("VRPERC"),        csa::integerField("QTD"),
        csa::blobField("FOTO"),
    };
    return fields;
}

QDateTime day(int d) {
    return csa::wallClock(QDate(2024, 3, d), QTime(8, 30));
}

// The filters below count on two rows with company 01, two with 02 and one with 03. The data also
// mixes nulls with values close to them, an empty blob and a zero, which must not be confused. The
// blob with a zero byte needs its explicit length, or it would end before that byte.
QList<QVariantList> rows() {
    return {
        {QString("01"), QString("0000000001"), QString("JOÃO SILVA"), day(5), 45.5, qint64(1),
         QByteArray("\x01")},
        {QString("01"), QString("0000000002"), QString("MARIA"), day(6), 10.0, qint64(2), QVariant()},
        {QString("02"), QString("0000000001"), QString("ÁLVARO"), QVariant(), QVariant(), qint64(3),
         QByteArray("")},
        {QString("02"), QString("0000000003"), QString("ZÉ"), day(7), -0.25, QVariant(),
         QByteArray("\0\xff", 2)},
        {QString("03"), QString("0000000004"), QString("ANA"), day(8), 0.0, qint64(-5), QVariant()},
    };
}

// The rows cut into consecutive parts of the given sizes, each a complete packet.
QList<DataPacket> partsOf(const FieldDefs& fields, const QList<QVariantList>& all, const QList<int>& sizes) {
    // Sizes {2, 1, 2} cut the five sample rows into 0-1, 2 and 3-4. A size of 0 gives a packet
    // that has the fields but no rows.
    QList<DataPacket> parts;
    qsizetype start = 0;
    for (int size : sizes) {
        parts.append(DataPacket::fromRows(fields, all.mid(start, size)));
        start += size;
    }
    // The sizes must add up to the number of rows; otherwise a test would compare against rows
    // that were never sent.
    Q_ASSERT(start == all.size());
    return parts;
}

// Everything a loaded set shows: its fields, state and position, and its rows with and without the filter.
struct Contents {
    explicit Contents(RecordSet& set) {
        fields = set.fields();
        state = set.state();
        recNo = set.recNo();
        changes = set.changeCount();
        // A closed set has no rows to encode, so only its fields, state, position and change count
        // are compared.
        if (!set.isActive())
            return;
        // The set is encoded once as it is and once with the filter switched, so rows that the
        // filter hides are compared too. Filter and current row are put back afterwards, but hooks
        // and signals may fire meanwhile: tests that watch events clear their log after taking a
        // Contents.
        const bool filtered = set.isFiltered();
        visible = set.toPacket().bytes();
        set.setFiltered(!filtered);
        other = set.toPacket().bytes();
        set.setFiltered(filtered);
        set.moveTo(recNo);
    }
    bool operator==(const Contents&) const = default;

    FieldDefs fields;
    State state = State::Inactive;
    int recNo = -1;
    int changes = 0;
    QByteArray visible; // the rows navigation sees, encoded
    QByteArray other;   // with the filter switched the other way
};

// A set loaded from one packet of every row, standing on its third row with one posted change; its
// hooks and signals write into one log.
struct Fixture {
    // The posted change turns the name in row 2 from ÁLVARO into OUTRO and leaves one entry in the
    // change log, so a test can tell the set's own list from the freshly loaded sample rows. The
    // hooks are connected last, so this preparation is not logged.
    Fixture() {
        set.loadPacket(DataPacket::fromRows(layout(), rows()));
        set.moveTo(2);
        set.edit();
        set["NMFUNC"].setAsString("OUTRO");
        set.post();
        // Makes a hook that logs the given name. The hooks keep a pointer to this object, so a
        // Fixture must stay where it was built and not be copied.
        const auto hook = [this](const char* name) { return [this, name](RecordSet&) { events << name; }; };
        set.afterOpen = hook("afterOpen");
        set.afterScroll = hook("afterScroll");
        set.afterClose = hook("afterClose");
        QObject::connect(&set, &RecordSet::rowsReset, [this] { events << "rowsReset"; });
        QObject::connect(&set, &RecordSet::currentChanged, [this] { events << "currentChanged"; });
        QObject::connect(&set, &RecordSet::stateChanged,
                         [this](State state) { events << QString("state:%1").arg(int(state)); });
    }

    RecordSet set{"cdsServPres", layout()};
    QStringList events;
};

// Drops the last three bytes, so the packet begins correctly and breaks off before its end.
DataPacket truncated(const DataPacket& packet) {
    return DataPacket(packet.bytes().chopped(3));
}

} // namespace

class TestPacketLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partsLoadLikeOnePacket_data();
    void partsLoadLikeOnePacket();
    void refusedPartLeavesSetUntouched_data();
    void refusedPartLeavesSetUntouched();
    void refusedFinishLeavesSetUntouched_data();
    void refusedFinishLeavesSetUntouched();
    void unfinishedLoaderChangesNothing();
    void hooksAndSignalsFireOnceOnFinish();
    void finishedLoaderTakesNoMoreParts();
    void shownRowsFollowTheParts_data();
    void shownRowsFollowTheParts();
    void stoppedShowBringsTheListBack_data();
    void stoppedShowBringsTheListBack();
    void rowsOfEverySizeKeepTheirValues_data();
    void rowsOfEverySizeKeepTheirValues();
    void valuesKeepTheirBounds_data();
    void valuesKeepTheirBounds();
    void textMustBeUtf8_data();
    void textMustBeUtf8();
    void textCheckAgreesWithQt();
};

void TestPacketLoader::partsLoadLikeOnePacket_data() {
    QTest::addColumn<FieldDefs>("declared");
    QTest::addColumn<FieldDefs>("incoming");
    QTest::addColumn<QList<QVariantList>>("all");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("filter");

    // Other order, CDFUNC missing, an extra field, a name in other letter case.
    const FieldDefs shuffled{csa::stringField("nmfunc", 10), csa::stringField("EXTRA", 5),
                             csa::stringField("CDEMPRESA", 2), csa::integerField("QTD")};
    // EXTRA is made from QTD, giving x1, x2, x3, x0 and x-5; the null quantity of the fourth row
    // reads as 0. The filter on 'x3' below therefore picks the third row.
    QList<QVariantList> shuffledRows;
    for (const QVariantList& row : rows())
        shuffledRows.append({row[2], QString("x%1").arg(row[5].toLongLong()), row[0], row[5]});
    // Text longer than the field's size, as a server might send it.
    QList<QVariantList> longRows = rows();
    // 18 characters for a field of 10, and below it four for a field of 2. The test does not say
    // what becomes of the excess, only that loading in parts treats it as loading in one packet
    // does.
    longRows[1][2] = QString("MARIA DA CONCEIÇÃO");
    longRows[3][0] = QString("0203");

    QTest::newRow("three parts") << layout() << layout() << rows() << QList<int>{2, 1, 2} << QString();
    QTest::newRow("one row each") << layout() << layout() << rows() << QList<int>{1, 1, 1, 1, 1} << QString();
    QTest::newRow("one part") << layout() << layout() << rows() << QList<int>{5} << QString();
    // Empty parts may come first, last and several in a row, and must neither end the load nor add
    // anything.
    QTest::newRow("empty parts around rows")
        << layout() << layout() << rows() << QList<int>{0, 3, 0, 0, 2, 0} << QString();
    QTest::newRow("every part empty")
        << layout() << layout() << QList<QVariantList>{} << QList<int>{0, 0} << QString();
    QTest::newRow("extra and missing fields")
        << layout() << shuffled << shuffledRows << QList<int>{1, 3, 1} << QString();
    QTest::newRow("no declared fields")
        << FieldDefs{} << shuffled << shuffledRows << QList<int>{2, 3} << QString();
    QTest::newRow("longer than the field size")
        << layout() << layout() << longRows << QList<int>{2, 3} << QString();
    // The rows of company 02 are the third and fourth, so the first part adds nothing visible and
    // the other two add one row each.
    QTest::newRow("filter in force") << layout() << layout() << rows() << QList<int>{1, 2, 2}
                                     << QString("CDEMPRESA = '02'");
    // EXTRA is not among the declared fields. The filter is set before the field exists and can be
    // resolved only once the packets bring it.
    QTest::newRow("filter on an extra field")
        << FieldDefs{} << shuffled << shuffledRows << QList<int>{3, 0, 2} << QString("EXTRA = 'x3'");
    QTest::newRow("filter passing no row")
        << layout() << layout() << rows() << QList<int>{4, 1} << QString("NMFUNC = 'NINGUÉM'");
}

void TestPacketLoader::partsLoadLikeOnePacket() {
    QFETCH(FieldDefs, declared);
    QFETCH(FieldDefs, incoming);
    QFETCH(QList<QVariantList>, all);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, filter);

    // Both sets are prepared alike, with the filter in force before anything is loaded, so a
    // difference can come only from the way of loading.
    const auto prepared = [&] {
        auto set = std::make_unique<RecordSet>("cdsServPres", declared);
        if (!filter.isEmpty()) {
            set->setFilter(filter);
            set->setFiltered(true);
        }
        return set;
    };
    const std::unique_ptr<RecordSet> whole = prepared();
    whole->loadPacket(DataPacket::fromRows(incoming, all));

    // Each case runs once with the rows appearing only at the end and once with show after each
    // part; the final set must not depend on it.
    for (const bool shown : {false, true}) {
        const std::unique_ptr<RecordSet> inParts = prepared();
        QList<DataPacket> parts = partsOf(incoming, all, sizes);
        PacketLoader loader(*inParts);
        for (DataPacket& part : parts) {
            loader.add(part);
            // Clearing the packet shows that the loader does not rely on the caller's object after
            // add has returned.
            part = {}; // the caller drops each part once added
            if (shown)
                loader.show();
        }
        loader.finish();

        QCOMPARE(Contents(*inParts), Contents(*whole));
        // A load ends on the first visible row, or on -1 when there is none, for example when the
        // filter lets nothing through.
        QCOMPARE(inParts->recNo(), inParts->isEmpty() ? -1 : 0);
        QCOMPARE(inParts->state(), State::Browse);
    }
}

void TestPacketLoader::refusedPartLeavesSetUntouched_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<DataPacket>("refused");

    // Changes one property of one field and encodes the same rows with it, so each row of the
    // table differs from the first part in a single respect.
    const auto withField = [](qsizetype index, const std::function<void(csa::FieldDef&)>& change) {
        FieldDefs fields = layout();
        change(fields[index]);
        return DataPacket::fromRows(fields, rows());
    };
    FieldDefs fewer = layout();
    fewer.removeLast();
    QList<QVariantList> fewerRows = rows();
    for (QVariantList& row : fewerRows)
        row.removeLast();
    FieldDefs more = layout();
    more.append(csa::stringField("EXTRA", 3));
    QList<QVariantList> moreRows = rows();
    for (QVariantList& row : moreRows)
        row.append(QString("x"));
    const DataPacket good = DataPacket::fromRows(layout(), rows().mid(0, 2));
    QByteArray wrongVersion = good.bytes();
    // The version is about to be changed by its position. This check fails if the encoding no
    // longer begins this way, instead of letting the next line damage some other byte.
    QCOMPARE(wrongVersion.left(4), QByteArray("\xa3\x61v\x01")); // {"v": 1, ...
    wrongVersion[3] = '\x02';

    QTest::newRow("other name") << false << withField(1, [](csa::FieldDef& f) { f.name = "CDFUNCX"; });
    // Later parts must repeat the field names of the first one exactly. Against the declared
    // fields letter case does not matter, as "nmfunc" in partsLoadLikeOnePacket_data shows.
    QTest::newRow("name in other case") << false << withField(1, [](csa::FieldDef& f) { f.name = "cdfunc"; });
    QTest::newRow("other size") << false << withField(2, [](csa::FieldDef& f) { f.size = 11; });
    QTest::newRow("other label") << false << withField(2, [](csa::FieldDef& f) { f.label = "Nome"; });
    QTest::newRow("fewer fields") << false << DataPacket::fromRows(fewer, fewerRows);
    QTest::newRow("more fields") << false << DataPacket::fromRows(more, moreRows);
    QTest::newRow("truncated second") << false << truncated(good);
    QTest::newRow("other version") << false << DataPacket(wrongVersion);
    QTest::newRow("empty bytes") << false << DataPacket();
    QTest::newRow("not a packet") << false << DataPacket(QByteArray("\xa0", 1));
    // A first part that clashes with the declared layout or is malformed.
    QTest::newRow("declared type differs")
        << true << withField(5, [](csa::FieldDef& f) { f.type = csa::FieldType::Float; });
    QTest::newRow("truncated first") << true << truncated(good);
}

void TestPacketLoader::refusedPartLeavesSetUntouched() {
    QFETCH(bool, first);
    QFETCH(DataPacket, refused);
    Fixture f;
    // Taken before the loader exists. Reading the contents can fire hooks, hence the clearing
    // after it.
    const Contents before(f.set);
    f.events.clear();
    {
        PacketLoader loader(f.set);
        // A good part goes in first, so the refusal comes when the loader already holds rows that
        // it must throw away.
        if (!first)
            loader.add(DataPacket::fromRows(layout(), rows().mid(3)));
        QVERIFY_THROWS_EXCEPTION(csa::Error, loader.add(refused));
        // The list now lacks a part: neither more parts nor finishing may present it as loaded.
        QVERIFY_THROWS_EXCEPTION(csa::Error, loader.add(DataPacket::fromRows(layout(), rows())));
        QVERIFY_THROWS_EXCEPTION(csa::Error, loader.finish());
    }
    // Checked after the block, so it also covers the loader's destruction. It must come before the
    // next Contents, which could add events of its own.
    QVERIFY(f.events.isEmpty());
    QCOMPARE(Contents(f.set), before);
    QCOMPARE(f.set["NMFUNC"].asString(), QString("OUTRO"));
}

void TestPacketLoader::refusedFinishLeavesSetUntouched_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("withParts");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no part") << QString() << false << false;
    // The parts are well formed and add accepts them; only applying the filter fails, because none
    // of their fields is IDCSAFATURADA. With show the error comes there first, and finish must
    // refuse again afterwards.
    QTest::newRow("filter field missing from the parts") << QString("IDCSAFATURADA = 'S'") << true << false;
    QTest::newRow("filter field missing from the parts shown")
        << QString("IDCSAFATURADA = 'S'") << true << true;
}

void TestPacketLoader::refusedFinishLeavesSetUntouched() {
    QFETCH(QString, filter);
    QFETCH(bool, withParts);
    QFETCH(bool, shown);
    RecordSet set("cdsAtivCSAAux"); // fields come with the packets
    // The old list does have the filter's field, so the filter is valid until the new rows are to
    // replace it.
    set.loadPacket(DataPacket::fromRows({csa::stringField("IDCSAFATURADA", 1)}, {{QString("S")}}));
    if (!filter.isEmpty()) {
        set.setFilter(filter);
        set.setFiltered(true);
    }
    QStringList events;
    set.afterOpen = [&](RecordSet&) { events << "afterOpen"; };
    set.afterScroll = [&](RecordSet&) { events << "afterScroll"; };
    QObject::connect(&set, &RecordSet::rowsReset, [&] { events << "rowsReset"; });
    const Contents before(set);
    events.clear();

    // This loader is still alive during the checks below, so the failed calls themselves must
    // leave the set alone, without help from the loader's destructor.
    PacketLoader loader(set);
    if (withParts) {
        for (const DataPacket& part : partsOf(layout(), rows(), {2, 3}))
            loader.add(part);
    }
    if (shown)
        QVERIFY_THROWS_EXCEPTION(csa::Error, loader.show());
    QVERIFY_THROWS_EXCEPTION(csa::Error, loader.finish());
    QVERIFY(events.isEmpty());
    QCOMPARE(Contents(set), before);
}

void TestPacketLoader::unfinishedLoaderChangesNothing() {
    Fixture f;
    // An edit is left open during the load. Adding parts without showing them must not post it,
    // cancel it or move away from its row.
    f.set.edit();
    f.set["CDFUNC"].setAsString("PENDENTE");
    f.events.clear();
    {
        PacketLoader loader(f.set);
        for (const DataPacket& part : partsOf(layout(), rows(), {2, 0, 3}))
            loader.add(part);
    }
    QVERIFY(f.events.isEmpty());
    QCOMPARE(f.set.state(), State::Edit);
    QCOMPARE(f.set.recNo(), 2);
    QCOMPARE(f.set["CDFUNC"].asString(), QString("PENDENTE"));
    f.set.cancel();
    // After the cancel the earlier posted name shows again and the log still holds that one
    // change, so the pending edit and the posted one were kept apart.
    QCOMPARE(f.set["NMFUNC"].asString(), QString("OUTRO"));
    QCOMPARE(f.set.changeCount(), 1);
    QCOMPARE(f.set.recordCount(), 5);
}

void TestPacketLoader::hooksAndSignalsFireOnceOnFinish() {
    Fixture f;
    // Starts from a closed set so that the change to the browsing state is among the events; what
    // closing itself fires is cleared.
    f.set.close();
    f.events.clear();
    PacketLoader loader(f.set);
    for (const DataPacket& part : partsOf(layout(), rows(), {2, 1, 2}))
        loader.add(part);
    QVERIFY(f.events.isEmpty());
    QCOMPARE(f.set.state(), State::Inactive);
    loader.finish();
    // The order matters: views are told of the new rows and the current row first, then of the
    // state, and the screen's hooks run last, when the set is ready to be read. Three parts still
    // give each event once.
    QCOMPARE(f.events, QStringList({"rowsReset", "currentChanged", "state:1", "afterOpen", "afterScroll"}));
    QCOMPARE(f.set.recordCount(), 5);
    // The loaded rows are a new starting point, so the change logged by the Fixture is gone.
    QCOMPARE(f.set.changeCount(), 0);
    QCOMPARE(f.set["NMFUNC"].asString(), QString("JOÃO SILVA"));
}

void TestPacketLoader::finishedLoaderTakesNoMoreParts() {
    Fixture f;
    PacketLoader loader(f.set);
    // Two rows only, so that a later add of all five would be visible in the count.
    loader.add(DataPacket::fromRows(layout(), rows().mid(0, 2)));
    loader.finish();
    const Contents loaded(f.set);
    f.events.clear();
    QVERIFY_THROWS_EXCEPTION(csa::Error, loader.add(DataPacket::fromRows(layout(), rows())));
    QVERIFY_THROWS_EXCEPTION(csa::Error, loader.finish());
    QVERIFY(f.events.isEmpty());
    QCOMPARE(Contents(f.set), loaded);
    QCOMPARE(f.set.recordCount(), 2);
}

void TestPacketLoader::shownRowsFollowTheParts_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");  // after each part: the names the set shows
    QTest::addColumn<QStringList>("events"); // after each part: what the set told, joined by spaces

    const QString none;
    // The first show replaces the list and is announced as a reset; later ones only report the
    // rows that were added, first and last index included.
    QTest::newRow("three parts") << QList<int>{2, 1, 2} << none
                                 << QStringList{"JOÃO SILVA,MARIA", "JOÃO SILVA,MARIA,ÁLVARO",
                                                "JOÃO SILVA,MARIA,ÁLVARO,ZÉ,ANA"}
                                 << QStringList{"rowsReset", "rowsAppended:2-2", "rowsAppended:3-4"};
    // The reset comes even when the first part has no rows, and the following rows are appended
    // from index 0.
    QTest::newRow("empty first part") << QList<int>{0, 2, 3} << none
                                      << QStringList{"", "JOÃO SILVA,MARIA", "JOÃO SILVA,MARIA,ÁLVARO,ZÉ,ANA"}
                                      << QStringList{"rowsReset", "rowsAppended:0-1", "rowsAppended:2-4"};
    // The indexes count the rows that pass the filter: ÁLVARO is the third row sent but the first
    // one visible, hence "0-0".
    QTest::newRow("filter in force") << QList<int>{1, 2, 2} << QString("CDEMPRESA = '02'")
                                     << QStringList{"", "ÁLVARO", "ÁLVARO,ZÉ"}
                                     << QStringList{"rowsReset", "rowsAppended:0-0", "rowsAppended:1-1"};
    // When nothing in a part passes the filter, no signal is sent, so views get no empty range.
    QTest::newRow("part passing no row")
        << QList<int>{3, 2} << QString("CDEMPRESA = '01'")
        << QStringList{"JOÃO SILVA,MARIA", "JOÃO SILVA,MARIA"} << QStringList{"rowsReset", ""};
}

// While a list arrives, the set's views see the rows in so far; the screen's hooks, the state and the
// current-row signals wait for the last part.
void TestPacketLoader::shownRowsFollowTheParts() {
    QFETCH(QList<int>, sizes);
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, events);
    Fixture f;
    f.set.close();
    if (!filter.isEmpty()) {
        f.set.setFilter(filter);
        f.set.setFiltered(true);
    }
    // The Fixture does not log this signal, as it matters only while parts are shown.
    QObject::connect(&f.set, &RecordSet::rowsAppended, [&f](int first, int last) {
        f.events << QString("rowsAppended:%1-%2").arg(first).arg(last);
    });
    f.events.clear();

    PacketLoader loader(f.set);
    const QList<DataPacket> parts = partsOf(layout(), rows(), sizes);
    const int name = f.set.fieldIndex("NMFUNC");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        loader.add(parts[i]);
        // Calling show after each add makes the list grow step by step; the names are then read by
        // row index, without moving the current row.
        loader.show();
        QStringList names;
        for (int row = 0; row < f.set.recordCount(); ++row)
            names << f.set.valueAt(row, name).toString();
        QCOMPARE(names.join(','), shown[i]);
        QCOMPARE(f.events.join(' '), events[i]);
        f.events.clear();
        QVERIFY(f.set.isActive()); // the views show the rows
    }
    loader.finish();
    // Ending the load sends the complete series once more, including a second reset, although the
    // rows were already visible.
    QCOMPARE(f.events, QStringList({"rowsReset", "currentChanged", "state:1", "afterOpen", "afterScroll"}));
    QCOMPARE(f.set.recNo(), f.set.isEmpty() ? -1 : 0);
}

void TestPacketLoader::stoppedShowBringsTheListBack_data() {
    QTest::addColumn<QString>("stop");
    QTest::newRow("loader destroyed unfinished") << QString("destroyed");
    QTest::newRow("later part refused") << QString("refused");
}

// A load stopped after its rows showed (cancelled, failed) leaves the set's own list exactly as it was:
// rows, change log, filter, current row and the pending edit; no hook runs.
void TestPacketLoader::stoppedShowBringsTheListBack() {
    QFETCH(QString, stop);
    Fixture f;
    const int recNo = f.set.recNo();
    const int count = f.set.recordCount();
    // An edit is open when the new rows push the old list out of sight, so it has to be kept and
    // brought back with the list.
    f.set.edit();
    f.set["CDFUNC"].setAsString("PENDENTE");
    f.events.clear();
    {
        PacketLoader loader(f.set);
        loader.add(DataPacket::fromRows(layout(), rows().mid(0, 1)));
        loader.show();
        // One row is visible now and the old five are not, which proves that the later checks see
        // a list that was put back.
        QCOMPARE(f.set.recordCount(), 1);
        if (stop == "refused") {
            QVERIFY_THROWS_EXCEPTION(csa::Error,
                                     loader.add(truncated(DataPacket::fromRows(layout(), rows()))));
            QCOMPARE(f.set.recordCount(), count); // back at once, not only when the loader goes
            QVERIFY_THROWS_EXCEPTION(csa::Error, loader.finish());
        }
    }
    // Only the hooks must stay silent here. The views had been shown other rows, so signals that
    // tell them to read again are allowed.
    QVERIFY(!f.events.contains("afterOpen"));
    QVERIFY(!f.events.contains("afterScroll"));
    QVERIFY(!f.events.contains("afterClose"));
    // State, position, count and the unposted value are checked first; then the cancel shows that
    // the posted name and its log entry survived beneath them.
    QCOMPARE(f.set.state(), State::Edit);
    QCOMPARE(f.set.recNo(), recNo);
    QCOMPARE(f.set.recordCount(), count);
    QCOMPARE(f.set["CDFUNC"].asString(), QString("PENDENTE"));
    f.set.cancel();
    QCOMPARE(f.set["NMFUNC"].asString(), QString("OUTRO"));
    QCOMPARE(f.set.changeCount(), 1);
}

// Rows whose values pass the narrow offsets, a shared chunk or both, between many small ones.
void TestPacketLoader::rowsOfEverySizeKeepTheirValues_data() {
    QTest::addColumn<int>("bigBytes");
    QTest::addColumn<int>("smallRows");
    QTest::newRow("many small rows") << 0 << 3000;
    // With 200 small rows, i % 50 == 25 holds for 25, 75, 125 and 175, so four large rows are
    // added and the set has 204.
    QTest::newRow("past 64 KiB") << 70'000 << 200;
    QTest::newRow("larger than a chunk") << 300'000 << 200;
}

void TestPacketLoader::rowsOfEverySizeKeepTheirValues() {
    QFETCH(int, bigBytes);
    QFETCH(int, smallRows);
    const QList<QVariantList> samples = rows();
    QList<QVariantList> all;
    for (int i = 0; i < smallRows; ++i) {
        const QVariantList& sample = samples[i % samples.size()];
        all.append(sample);
        // Numbers the rows, so that one stored in the wrong place is noticed although the samples
        // repeat every five rows.
        all.last()[5] = qint64(i);
        if (bigBytes > 0 && i % 50 == 25) {
            all.append(sample);
            // The letter takes two bytes in UTF-8, so half as many characters give the wanted
            // size: 35,000 of them make 70,000 bytes.
            all.last()[2] = QString(bigBytes / 2, QChar(u'ç'));
            all.last()[6] = QByteArray(bigBytes, char(i));
        }
    }
    RecordSet set("cdsServPres", layout());
    PacketLoader loader(set);
    // A third goes into the first part and the rest into the second: 68 and 136 of 204 rows. The
    // remainder is computed by subtraction, so the sizes add up even when the count is not
    // divisible by three.
    for (const DataPacket& part :
         partsOf(layout(), all, {int(all.size()) / 3, int(all.size()) - int(all.size()) / 3}))
        loader.add(part);
    loader.finish();
    QCOMPARE(set.toPacket().rows(), all);

    // Editing a loaded row and taking the edit back leaves it as it was, with nothing logged.
    for (int row : {0, 26, int(all.size()) - 1}) {
        set.moveTo(row);
        set.edit();
        set["QTD"].setValue(qint64(-1));
        set.cancel();
        // Posting an edit that changed nothing must not reach the change log either.
        set.edit();
        set.post();
    }
    QCOMPARE(set.changeCount(), 0);
    QCOMPARE(set.toPacket().rows(), all);
}

// Rows keep the end of every value in a form chosen by how long the values are (by groups of fields,
// in 16 or in 32 bits); each value must read back whole, in its place, whatever the form.
void TestPacketLoader::valuesKeepTheirBounds_data() {
    QTest::addColumn<QList<int>>("lengths"); // bytes of each field's value, -1 for a null
    const auto repeat = [](int length, int count) { return QList<int>(count, length); };
    QTest::newRow("short values, 20 fields")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The first eight values add up to 7 * 31 + 38 = 255 bytes and the next eight to 7 * 15 + 150
    // = 255, the most that one byte can count. The two cases below go one byte further, to 8 * 32
    // = 256, in the first and then in the second group.
    QTest::newRow("groups of 255 bytes")
        << repeat(31, 7) + QList<int>{38} + repeat(15, 7) + QList<int>{150, 3};
    QTest::newRow("first group of 256 bytes") << repeat(32, 8) + repeat(1, 9);
    QTest::newRow("second group of 256 bytes") << repeat(1, 8) + repeat(32, 8) + QList<int>{5};
    // Nulls stand beside empty texts on purpose: both take no bytes, yet they must read back as
    // different values.
    QTest::newRow("nulls across groups")
        << QList<int>{-1, 4, -1, -1, 200, -1, 0, -1, -1, 255, -1, 0, -1, -1, -1, -1, -1, 7};
    QTest::newRow("one value past 64 KiB") << repeat(3, 10) + QList<int>{70'000, 2};
    // Exactly one group of eight, and below it the same with a single field beginning a second
    // group.
    QTest::newRow("eight fields") << repeat(9, 8);
    QTest::newRow("nine fields") << repeat(9, 8) + QList<int>{255};
}

void TestPacketLoader::valuesKeepTheirBounds() {
    QFETCH(QList<int>, lengths);
    FieldDefs fields;
    QVariantList values;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        fields.append(csa::stringField(QString("F%1").arg(i), 0));
        // Each field repeats its own letter, 'a' for the first and 'b' for the next, so a limit
        // off by one brings in a foreign letter or loses one. The letters take one byte each,
        // which makes the lengths byte counts.
        values.append(lengths[i] < 0 ? QVariant() : QVariant(QString(lengths[i], QChar(char16_t(u'a' + i)))));
    }
    const QList<QVariantList> all{values, values};
    RecordSet set("cdsLargo");
    PacketLoader loader(set);
    for (const DataPacket& part : partsOf(fields, all, {1, 1}))
        loader.add(part);
    loader.finish();
    QCOMPARE(set.toPacket().rows(), all);
    // Reads the second row value by value, which finds its limits separately from the encoding of
    // the whole set compared above.
    for (int column = 0; column < set.fieldCount(); ++column)
        QCOMPARE(set.valueAt(1, column), values[column]);
    // The last value lies behind all the others in the row, so finding it by search depends on the
    // limits before it.
    QVERIFY(set.locate(QString("F%1").arg(lengths.size() - 1), {values.last()}));
}

DataPacket textPacket(const QByteArray& text) {
    csa::PacketWriter writer({csa::stringField("T", 0)});
    writer.beginRow();
    // The bytes are written as they are. Building the packet from a QString could not produce the
    // broken sequences that the tests need.
    writer.addUtf8(text);
    writer.endRow();
    return writer.finish();
}

// Whether a part with `text` in a string field loads, and what the field then reads.
std::optional<QString> loadedText(const QByteArray& text) {
    RecordSet set("cdsTexto");
    PacketLoader loader(set);
    // Only add is guarded. Bad text must be refused when its part comes in; an error thrown later
    // by finish would not be caught and would fail the test.
    try {
        loader.add(textPacket(text));
    } catch (const csa::Error&) {
        return std::nullopt;
    }
    loader.finish();
    return set["T"].asString();
}

void TestPacketLoader::textMustBeUtf8_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    // The length is given because the literal holds a zero byte; a zero in the middle of a text is
    // valid and must not end it.
    QTest::newRow("nul") << QByteArray("a\0b", 3) << true;
    QTest::newRow("two bytes") << QByteArray("\xc3\xa7") << true;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    QTest::newRow("highest") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("noncharacter") << QByteArray("\xef\xbf\xbf") << true;
    // Overlong forms use more bytes than the character needs. UTF-8 forbids them, along with
    // surrogates and anything above the highest code point, even though the bytes have the right
    // general pattern.
    QTest::newRow("overlong two") << QByteArray("\xc0\x80") << false;
    QTest::newRow("overlong two, C1") << QByteArray("\xc1\xbf") << false;
    QTest::newRow("overlong three") << QByteArray("\xe0\x9f\xbf") << false;
    QTest::newRow("overlong four") << QByteArray("\xf0\x8f\xbf\xbf") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("above highest") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("five-byte lead") << QByteArray("\xf8\x88\x80\x80\x80") << false;
    QTest::newRow("FF") << QByteArray("\xff") << false;
    QTest::newRow("stray continuation") << QByteArray("\x80") << false;
    QTest::newRow("cut three-byte") << QByteArray("\xe2\x82") << false;
    QTest::newRow("missing continuation") << QByteArray("\xe2\x28\xa1") << false;
}

// Each case at every offset from an eight-byte boundary, alone at the end or followed by ASCII.
void TestPacketLoader::textMustBeUtf8() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    // Ten lengths cover each of the eight positions within such a block and go on into the next
    // one; the nine letters after the text are more than a whole block.
    for (int before = 0; before < 10; ++before) {
        for (const QByteArray& after : {QByteArray(), QByteArray(9, 'z')}) {
            const QByteArray bytes = QByteArray(before, 'a') + text + after;
            const std::optional<QString> loaded = loadedText(bytes);
            QCOMPARE(loaded.has_value(), valid);
            if (valid)
                QCOMPARE(*loaded, QString::fromUtf8(bytes));
        }
    }
}

// Short sequences drawn mostly from the bytes where the rules change agree with Qt's own check.
void TestPacketLoader::textCheckAgreesWithQt() {
    static constexpr quint8 edges[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0,
                                       0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xec, 0xed, 0xee, 0xef, 0xf0,
                                       0xf1, 0xf3, 0xf4, 0xf5, 0xf7, 0xf8, 0xfe, 0xff};
    RecordSet set("cdsTexto");
    // The fixed seed gives the same sequences on each run, so a mismatch can be repeated.
    QRandomGenerator random(1500);
    int mismatches = 0;
    QByteArray firstMismatch;
    for (int round = 0; round < 3000; ++round) {
        // One to twelve bytes, as the upper bound is excluded. One byte in four is then drawn from
        // all 256 values and the rest from the list, since purely random bytes would seldom form a
        // nearly valid sequence.
        QByteArray bytes(random.bounded(1, 13), 'a');
        for (char& byte : bytes)
            byte = char(random.bounded(4) == 0 ? random.bounded(256)
                                               : edges[random.bounded(int(std::size(edges)))]);
        bool loaded = true;
        try {
            // The loader is a temporary that is destroyed without finish, so the set stays
            // unchanged and can serve all the rounds.
            PacketLoader(set).add(textPacket(bytes));
        } catch (const csa::Error&) {
            loaded = false;
        }
        // The counter is reached only when the two answers differ, and it is raised after the
        // comparison, so just the first differing sequence is kept for the message.
        if (loaded != QByteArrayView(bytes).isValidUtf8() && mismatches++ == 0)
            firstMismatch = bytes;
    }
    QVERIFY2(mismatches == 0, firstMismatch.toHex(' ').constData());
}

QTEST_GUILESS_MAIN(TestPacketLoader)
#include "tst_packet_loader.moc"
