/*
 * Exercises csa::RecordSet, an in-memory table with a current row, edit states, a change log,
 * filters and per-field text conversion. Most tests build a Fixture, which loads four known rows
 * and then records hooks and signals in one string log. A test moves or edits the set, empties the
 * log with take() and compares both the resulting state and the exact order of notifications.
 * Expected values come from the same layout() and rows() that fed the set, so a change to either
 * shifts row numbers, column numbers and names across the whole suite.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/recordset.h"

#include <QSignalSpy>
#include <QTest>

using csa::DataPacket;
using csa::FieldDefs;
using csa::RecordSet;
using csa::RowChange;
using State = csa::RecordSet::State;

namespace {

// Column order is part of the contract here. Tests refer to columns by number, for example
// "field:2" and changed == {2, 4} mean NMFUNC and VRPERC, and valueAt(2, 3) reads DTSERVPREST. The
// static local is built once on the first call, so the returned reference stays valid for later
// callers.
const FieldDefs& layout() {
    static const FieldDefs fields{
        csa::stringField("CDEMPRESA", 2),
        csa::stringField("CDFUNC", 10),
        csa::stringField("NMFUNC", 10, "Funcionário"),
        csa::dateTimeField("DTSERVPREST", "Data"),
        csa::floatField("VRPERC", {}, true, "##0.00%"),
        csa::integerField("QTD"),
        csa::stringField("IDCSAFATURADA", 1),
    };
    return fields;
}

// Dates are fixed to March 2024, so day(6, QTime(8, 30)) reads as "06/03/2024 08:30:00" in the
// text tests. Leaving the time out gives midnight, which the set prints as a date alone.
QDateTime day(int d, QTime time = QTime(0, 0)) {
    return csa::wallClock(QDate(2024, 3, d), time);
}

// Builds a fresh list on each call, so a test may compare against it after the set has changed.
// The rows are chosen to differ in useful ways: 0 and 2 share CDFUNC and date but not CDEMPRESA, 2
// has a null VRPERC while 3 has a real 0.0, and 0 and 2 carry "S" for the filter tests. "JOÃO
// SILVA" fills the ten characters of its field exactly.
QList<QVariantList> rows() {
    return {
        {QString("01"), QString("0000000001"), QString("JOÃO SILVA"), day(5), 45.5, qint64(1), QString("S")},
        {QString("01"), QString("0000000002"), QString("MARIA"), day(6, QTime(8, 30)), 10.0, qint64(2),
         QString("N")},
        {QString("02"), QString("0000000001"), QString("ÁLVARO"), day(5), QVariant(), qint64(3),
         QString("S")},
        {QString("02"), QString("0000000003"), QString("ZÉ"), day(7), 0.0, qint64(4), QString("N")},
    };
}

DataPacket packet() {
    return DataPacket::fromRows(layout(), rows());
}

// A loaded set whose signals and hooks write into one log, in the order they happen.
struct Fixture {
    // The packet is loaded before hooks and connections are attached, so the log starts empty and
    // a test sees just what it causes itself. The lambdas capture this, so a Fixture has to stay
    // at the address where it was built.
    Fixture() {
        set.loadPacket(packet());
        // A factory: the outer call takes the label and returns the real hook, which appends that
        // label when it runs. Holding the bare pointer is fine because the labels passed in are
        // string literals, which live as long as the program.
        const auto hook = [this](const char* name) { return [this, name](RecordSet&) { events << name; }; };
        set.afterOpen = hook("afterOpen");
        set.afterScroll = hook("afterScroll");
        set.afterPost = hook("afterPost");
        set.afterInsert = hook("afterInsert");
        set.afterDelete = hook("afterDelete");
        set.afterClose = hook("afterClose");
        QObject::connect(&set, &RecordSet::rowsReset, [this] { events << "rowsReset"; });
        QObject::connect(&set, &RecordSet::currentChanged, [this] { events << "currentChanged"; });
        // The state is logged as its integer value. In the expected lists 0 is Inactive, 1 Browse,
        // 2 Edit and 3 Insert, so renumbering the enum breaks those comparisons.
        QObject::connect(&set, &RecordSet::stateChanged,
                         [this](State state) { events << QString("state:%1").arg(int(state)); });
        QObject::connect(&set, &RecordSet::fieldChanged,
                         [this](int field) { events << QString("field:%1").arg(field); });
        QObject::connect(&set, &RecordSet::rowChanged,
                         [this](int row) { events << QString("row:%1").arg(row); });
        QObject::connect(&set, &RecordSet::rowInserted,
                         [this](int row) { events << QString("inserted:%1").arg(row); });
        QObject::connect(&set, &RecordSet::rowRemoved,
                         [this](int row) { events << QString("removed:%1").arg(row); });
    }
    // Hands back the log and leaves it empty in one step. Calling it and ignoring the result is
    // how tests drop the events of their setup.
    QStringList take() { return std::exchange(events, {}); }
    QString name() { return set["NMFUNC"].asString(); }

    RecordSet set{"cdsServPres", layout()};
    QStringList events;
};

// Reads through valueAt(), so the current row does not move and no scroll is logged while a test
// inspects the visible rows. A null name comes out as an empty string, which is how a blank
// appended row shows up in the merge test.
QStringList namesOf(RecordSet& set) {
    QStringList names;
    for (int row = 0; row < set.recordCount(); ++row)
        names << set.valueAt(row, set.fieldIndex("NMFUNC")).toString();
    return names;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per table row and reads its columns with
// QFETCH; the column names and types have to agree in both places.
class TestRecordSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadStandsOnFirstRowThenFiresOpenAndScroll();
    void loadMatchesPacketColumnsByName();
    void closeDropsRowsAndChanges();
    void navigation_data();
    void navigation();
    void navigationPostsPendingEdit();
    void failedPostAbortsNavigation();
    void refusedEditLeavesBrowse();
    void editOfEmptySetIsSilentAbort();
    void beforePostThrowingKeepsEditAndValues();
    void postWithoutChangesLogsNothing();
    void locateIgnoresCaseAcrossFields_data();
    void locateIgnoresCaseAcrossFields();
    void locateMissStaysPut();
    void changePacketHoldsEditAndDeletion();
    void cancelUpdatesRestoresEditAndDeletion();
    void changeLogCollapsesRepeatedChanges();
    void mergeChangeLogMakesChangesTheBase();
    void insertAppendAndCancel();
    void cancelledInsertIsGoneBeforeControlsHearOfIt();
    void deleteMovesOnAndFiresScroll();
    void filterWithBlanksAroundEquals();
    void filterFollowsLoadedFields();
    void filterRefusesUnreadableExpressions_data();
    void filterRefusesUnreadableExpressions();
    void stringsKeepTheirFirstSizeCharacters_data();
    void stringsKeepTheirFirstSizeCharacters();
    void writesNeedEditOrInsert();
    void textEntryParsesByFieldType();
    void textHooksAndDisplayFormat();
    void editMaskAndFocusRequests();
    void disableControlsSuppressesSignals();
    void afterPostMayReloadTheSet();
    void cancelListenersMayReloadTheSet_data();
    void cancelListenersMayReloadTheSet();
};

// Closing first makes the later load a real opening, from Inactive to Browse. The expected order
// puts the signals ahead of the hooks: by the time afterOpen and afterScroll run, listeners
// already know the rows, the position and the state.
void TestRecordSet::loadStandsOnFirstRowThenFiresOpenAndScroll() {
    Fixture f;
    f.set.close();
    f.take();
    f.set.loadPacket(packet());
    QCOMPARE(f.take(), QStringList({"rowsReset", "currentChanged", "state:1", "afterOpen", "afterScroll"}));
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.recordCount(), 4);
    QCOMPARE(f.set.recNo(), 0);
    QVERIFY(f.set.bof());
    QVERIFY(!f.set.eof());
    QCOMPARE(f.name(), QString("JOÃO SILVA"));
}

// Declared fields keep their places and definitions whatever the packet sends. Columns are paired
// by name without regard to case, a declared field absent from the packet reads as null, and an
// unknown packet field is added at the end.
void TestRecordSet::loadMatchesPacketColumnsByName() {
    // Other order, CDFUNC missing, an extra field, names in other letter case.
    const FieldDefs incoming{csa::stringField("nmfunc", 10), csa::stringField("EXTRA", 5),
                             csa::stringField("CDEMPRESA", 2)};
    RecordSet set("cdsServPres", layout());
    set.loadPacket(DataPacket::fromRows(incoming, {{QString("ANA"), QString("x"), QString("03")}}));
    QCOMPARE(set.fieldCount(), layout().size() + 1);
    QCOMPARE(set.fields().mid(0, layout().size()), layout());
    QCOMPARE(set.fields().last().name, QString("EXTRA"));
    QCOMPARE(set["NMFUNC"].asString(), QString("ANA"));
    QCOMPARE(set["CDEMPRESA"].asString(), QString("03"));
    QVERIFY(set["CDFUNC"].isNull());
    QCOMPARE(set["extra"].asString(), QString("x"));

    // Without declared fields the packet's are used; a handle on a field that a later packet lacks
    // refuses to read rather than reading past the row.
    RecordSet open("cdsAberto");
    open.loadPacket(packet());
    QCOMPARE(open.fields(), layout());
    // The handle refers to index 6. After the next load the set has three fields, 0 to 2, so the
    // same handle points past the row and reading it has to throw.
    const csa::Field last = open.field(int(layout().size()) - 1);
    open.loadPacket(DataPacket::fromRows(incoming, {}));
    QCOMPARE(open.fieldCount(), 3);
    QVERIFY_THROWS_EXCEPTION(csa::Error, last.asString());
}

// A closed set forgets the posted change along with its rows. Reading a field then gives empty
// text without an error, while navigation throws.
void TestRecordSet::closeDropsRowsAndChanges() {
    Fixture f;
    f.set.edit();
    f.set["NMFUNC"].setAsString("OUTRO");
    f.set.post();
    f.take();
    f.set.close();
    QCOMPARE(f.set.state(), State::Inactive);
    QVERIFY(f.set.isEmpty());
    QCOMPARE(f.set.changeCount(), 0);
    QVERIFY(f.set["NMFUNC"].asString().isEmpty());
    // The state goes to Inactive before listeners hear that the rows are gone, so a control that
    // reacts to rowsReset already finds the set closed.
    QCOMPARE(f.take(), QStringList({"state:0", "rowsReset", "currentChanged", "afterClose"}));
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.next());
}

// bof and eof report an attempt to pass an end, or a jump to it, and not just the position.
// Reaching row 3 through moveTo(9) leaves eof false, whereas next() from row 3 stays there, sets
// eof and fires no scroll. Likewise first() on row 0 sets bof with a scroll count of 0.
void TestRecordSet::navigation_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("scrolls");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::newRow("next") << 0 << "next" << 1 << 1 << false << false;
    QTest::newRow("next past the end") << 3 << "next" << 3 << 0 << false << true;
    QTest::newRow("prior") << 2 << "prior" << 1 << 1 << false << false;
    QTest::newRow("prior before the start") << 0 << "prior" << 0 << 0 << true << false;
    QTest::newRow("first") << 2 << "first" << 0 << 1 << true << false;
    QTest::newRow("first on the first row") << 0 << "first" << 0 << 0 << true << false;
    QTest::newRow("last") << 1 << "last" << 3 << 1 << false << true;
    QTest::newRow("moveTo") << 0 << "moveTo2" << 2 << 1 << false << false;
    QTest::newRow("moveTo beyond") << 0 << "moveTo9" << 3 << 1 << false << false;
}

// Each case starts in a new Fixture. The events of the initial moveTo(start) are dropped, so the
// scroll count covers the tested move alone.
void TestRecordSet::navigation() {
    QFETCH(int, start);
    QFETCH(QString, move);
    QFETCH(int, row);
    QFETCH(int, scrolls);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    Fixture f;
    f.set.moveTo(start);
    f.take();
    // Any name not listed falls to the last branch, where the six letters of "moveTo" are cut off
    // and the rest is the target: "moveTo9" asks for row 9 and ends on row 3.
    if (move == "next")
        f.set.next();
    else if (move == "prior")
        f.set.prior();
    else if (move == "first")
        f.set.first();
    else if (move == "last")
        f.set.last();
    else
        f.set.moveTo(move.mid(6).toInt());
    QCOMPARE(f.set.recNo(), row);
    QCOMPARE(f.take().count("afterScroll"), scrolls);
    QCOMPARE(f.set.bof(), bof);
    QCOMPARE(f.set.eof(), eof);
    QCOMPARE(f.name(), rows()[row][2].toString());
}

// Leaving a row in edit posts it first. The log shows the order: state back to Browse and
// afterPost while still on the old row, then currentChanged and afterScroll for the new one.
void TestRecordSet::navigationPostsPendingEdit() {
    Fixture f;
    f.set.edit();
    f.set["NMFUNC"].setAsString("NOVO");
    f.take();
    f.set.next();
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.recNo(), 1);
    QCOMPARE(f.set.changeCount(), 1);
    QCOMPARE(f.take(), QStringList({"state:1", "afterPost", "currentChanged", "afterScroll"}));
    QCOMPARE(f.set.valueAt(0, 2).toString(), QString("NOVO"));
}

// An exception from beforePost passes out through last() before the move happens. The set remains
// on row 0 in Edit with the cleared value intact and nothing in the change log, so the user can
// correct the row and try again.
void TestRecordSet::failedPostAbortsNavigation() {
    Fixture f;
    f.set.beforePost = [](RecordSet& set) {
        if (set["NMFUNC"].asString().isEmpty())
            throw csa::Abort();
    };
    f.set.edit();
    f.set["NMFUNC"].clear();
    QVERIFY_THROWS_EXCEPTION(csa::Abort, f.set.last());
    QCOMPARE(f.set.recNo(), 0);
    QCOMPARE(f.set.state(), State::Edit);
    QVERIFY(f.set["NMFUNC"].isNull());
    QCOMPARE(f.set.changeCount(), 0);
}

// beforeEdit runs before the state changes, so a throw there leaves no trace: no signal is logged
// and the set still refuses writes.
void TestRecordSet::refusedEditLeavesBrowse() {
    Fixture f;
    int asked = 0;
    f.set.beforeEdit = [&](RecordSet&) {
        ++asked;
        throw csa::Abort();
    };
    f.take();
    QVERIFY_THROWS_EXCEPTION(csa::Abort, f.set.edit());
    QCOMPARE(asked, 1);
    QCOMPARE(f.set.state(), State::Browse);
    QVERIFY(f.take().isEmpty());
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set["NMFUNC"].setAsString("X"));
}

// Three situations are kept apart. Editing an open set without rows raises Abort, and does so
// before beforeEdit is consulted; deleting from it raises Error; editing a set that was not opened
// raises Error as well.
void TestRecordSet::editOfEmptySetIsSilentAbort() {
    RecordSet set("cdsServPres", layout());
    set.loadPacket(DataPacket::fromRows(layout(), {}));
    int asked = 0;
    set.beforeEdit = [&](RecordSet&) { ++asked; };
    QVERIFY(set.isEmpty());
    // With no rows the position is -1, and both end flags hold at once, so a loop that runs until
    // eof() does not start.
    QCOMPARE(set.recNo(), -1);
    QVERIFY(set.bof() && set.eof());
    QVERIFY_THROWS_EXCEPTION(csa::Abort, set.edit());
    QCOMPARE(asked, 0);
    QCOMPARE(set.state(), State::Browse);
    QVERIFY_THROWS_EXCEPTION(csa::Error, set.deleteRecord());
    RecordSet closed("cdsFechado", layout());
    QVERIFY(closed.isEmpty());
    QVERIFY_THROWS_EXCEPTION(csa::Error, closed.edit());
}

// A refused post keeps the typed values and the Edit state. Once the hook is removed, the same
// pending edit posts normally and counts as one change, without retyping.
void TestRecordSet::beforePostThrowingKeepsEditAndValues() {
    Fixture f;
    f.set.beforePost = [](RecordSet&) { throw csa::Error("Observação sobre auditoria deve ser informada."); };
    f.set.edit();
    f.set["NMFUNC"].setAsString("DIGITADO");
    f.set["VRPERC"].setAsFloat(12.5);
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.post());
    QCOMPARE(f.set.state(), State::Edit);
    QCOMPARE(f.name(), QString("DIGITADO"));
    QCOMPARE(f.set["VRPERC"].asFloat(), 12.5);
    QCOMPARE(f.set.changeCount(), 0);
    f.set.beforePost = {};
    f.set.post();
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.changeCount(), 1);
}

// Posting compares values and does not count writes: assigning the text a field already holds
// leaves the change log and the change packet empty.
void TestRecordSet::postWithoutChangesLogsNothing() {
    Fixture f;
    f.set.edit();
    f.set["NMFUNC"].setAsString("JOÃO SILVA"); // the same value
    f.set.post();
    QCOMPARE(f.set.changeCount(), 0);
    QVERIFY(f.set.changePacket().changes().isEmpty());
}

// Field names are joined by semicolons and matched one to one with the values. A value may have
// the field's own type or be its text form, such as "45,5" for 45.5 or "07/03/2024" for midnight
// of that day, and a null value looks for a null field.
void TestRecordSet::locateIgnoresCaseAcrossFields_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("row");
    QTest::newRow("accented name in other case")
        << "CDEMPRESA;NMFUNC" << QVariantList{QString("02"), QString("álvaro")} << 2;
    QTest::newRow("date-time value") << "CDEMPRESA;CDFUNC;DTSERVPREST"
                                     << QVariantList{QString("02"), QString("0000000001"), day(5)} << 2;
    QTest::newRow("date by its text")
        << "cdempresa;DTSERVPREST" << QVariantList{QString("01"), QString("06/03/2024 08:30:00")} << 1;
    QTest::newRow("date only text") << "DTSERVPREST" << QVariantList{QString("07/03/2024")} << 3;
    QTest::newRow("number by its text") << "VRPERC" << QVariantList{QString("45,5")} << 0;
    QTest::newRow("number value") << "QTD" << QVariantList{4} << 3;
    QTest::newRow("empty value") << "VRPERC" << QVariantList{QVariant()} << 2;
    // The search begins at the top and not at the current row. The test stands on row 1, yet the
    // answer is row 0 and not the later match on row 2.
    QTest::newRow("first of several") << "CDFUNC" << QVariantList{QString("0000000001")} << 0;
}

void TestRecordSet::locateIgnoresCaseAcrossFields() {
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, row);
    Fixture f;
    f.set.moveTo(1);
    f.take();
    QVERIFY(f.set.locate(fields, values));
    QCOMPARE(f.set.recNo(), row);
    // Finding the row that is already current succeeds without a scroll, which is the case for the
    // "date by its text" entry.
    QCOMPARE(f.take().count("afterScroll"), row == 1 ? 0 : 1);
}

// A search without a match returns false, leaves the position alone and stays silent. A wrong call
// is different: an unknown field, or fewer values than fields, throws.
void TestRecordSet::locateMissStaysPut() {
    Fixture f;
    f.set.moveTo(2);
    f.take();
    QVERIFY(!f.set.locate("CDEMPRESA;NMFUNC", {QString("01"), QString("ÁLVARO")}));
    QCOMPARE(f.set.recNo(), 2);
    QVERIFY(f.take().isEmpty());
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.locate("CDEMPRESA;NADA", {QString("01"), QString("x")}));
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.locate("CDEMPRESA;NMFUNC", {QString("01")}));
}

// Shows the shape of the entries. A modification holds the full original row plus two parallel
// lists, the changed column numbers and their new values; a deletion holds the full original row.
void TestRecordSet::changePacketHoldsEditAndDeletion() {
    Fixture f;
    f.set.moveTo(1);
    f.set.edit();
    f.set["NMFUNC"].setAsString("MARIANA");
    f.set["VRPERC"].clear();
    f.set.post();
    f.set.moveTo(2);
    f.set.deleteRecord();
    QCOMPARE(f.set.changeCount(), 2);

    const csa::ChangePacket changes = f.set.changePacket();
    QCOMPARE(changes.fields(), layout());
    const QList<RowChange> list = changes.changes();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].kind, RowChange::Kind::Modify);
    QCOMPARE(list[0].original, rows()[1]);
    QCOMPARE(list[0].changed, QList<int>({2, 4}));
    // current follows the order of changed and is not indexed by column: current[0] belongs to
    // column 2 and current[1], a null, to column 4.
    QCOMPARE(list[0].current[0], QVariant(QString("MARIANA")));
    QVERIFY(!list[0].current[1].isValid());
    QCOMPARE(list[1].kind, RowChange::Kind::Delete);
    QCOMPARE(list[1].original.size(), layout().size());
    QCOMPARE(list[1].original[2], QVariant(QString("ÁLVARO")));
    QVERIFY(!list[1].original[4].isValid());
}

// Undoing has to put deleted rows back where they were and not at the end. Here ÁLVARO and JOÃO
// SILVA are deleted from the middle and the start, and both return to their loaded places.
void TestRecordSet::cancelUpdatesRestoresEditAndDeletion() {
    Fixture f;
    f.set.moveTo(1);
    f.set.edit();
    f.set["NMFUNC"].setAsString("MARIANA");
    f.set.post();
    f.set.moveTo(2);
    f.set.deleteRecord();
    f.set.first();
    f.set.deleteRecord();
    QCOMPARE(namesOf(f.set), QStringList({"MARIANA", "ZÉ"}));
    f.set.moveTo(1);
    f.set.edit();
    f.set["NMFUNC"].setAsString("PENDENTE"); // an edit not yet posted is cancelled too
    f.take();

    f.set.cancelUpdates();
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.changeCount(), 0);
    QCOMPARE(namesOf(f.set), QStringList({"JOÃO SILVA", "MARIA", "ÁLVARO", "ZÉ"}));
    // Compares which cells are null and not their values, so a restored row whose null VRPERC came
    // back as 0.0 would fail here.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < layout().size(); ++column)
            QCOMPARE(f.set.valueAt(row, column).isValid(), rows()[row][column].isValid());
    }
    QCOMPARE(f.set.valueAt(2, 3), QVariant(day(5)));
    // The current row is tracked by identity and not by number: ZÉ was row 1 of two before the
    // call and is row 3 of four after it.
    QCOMPARE(f.name(), QString("ZÉ")); // still on the row that was current
    const QStringList events = f.take();
    QVERIFY(events.contains("rowsReset"));
    QVERIFY(events.contains("currentChanged"));
}

// The log keeps one net entry per row, measured against the loaded data. Four rows are touched,
// some several times, and three entries remain.
void TestRecordSet::changeLogCollapsesRepeatedChanges() {
    Fixture f;
    // Modified, then deleted: one deletion carrying the values as loaded.
    f.set.moveTo(3);
    f.set.edit();
    f.set["NMFUNC"].setAsString("ZECA");
    f.set.post();
    f.set.deleteRecord();
    // Inserted, then modified: one insertion with the current values.
    f.set.append();
    f.set["NMFUNC"].setAsString("NOVA");
    f.set.post();
    // After the post the set still stands on the appended row, so this edit changes that insertion
    // and does not add a modification.
    f.set.edit();
    f.set["CDEMPRESA"].setAsString("09");
    f.set.post();
    // Modified twice: one modification against the loaded values.
    f.set.first();
    f.set.edit();
    f.set["NMFUNC"].setAsString("UM");
    f.set.post();
    f.set.edit();
    f.set["NMFUNC"].setAsString("DOIS");
    f.set.post();
    // Inserted, then deleted: nothing.
    f.set.insert();
    f.set["NMFUNC"].setAsString("EFÊMERO");
    f.set.post();
    f.set.deleteRecord();

    QCOMPARE(f.set.changeCount(), 3);
    const QList<RowChange> list = f.set.changePacket().changes();
    QCOMPARE(list.size(), 3);
    // Entries come in the order the rows were first changed and not in row order: row 0 was
    // modified last and so is listed last.
    QCOMPARE(list[0].kind, RowChange::Kind::Delete);
    QCOMPARE(list[0].original[2], QVariant(QString("ZÉ")));
    QCOMPARE(list[1].kind, RowChange::Kind::Insert);
    QVERIFY(list[1].original.isEmpty());
    // An insertion has no original and lists every column as changed, so in this case the
    // positions in current equal the column numbers.
    QCOMPARE(list[1].changed.size(), layout().size());
    QCOMPARE(list[1].current[0], QVariant(QString("09")));
    QCOMPARE(list[1].current[2], QVariant(QString("NOVA")));
    QCOMPARE(list[2].kind, RowChange::Kind::Modify);
    QCOMPARE(list[2].original[2], QVariant(QString("JOÃO SILVA")));
    QCOMPARE(list[2].changed, QList<int>({2}));
    QCOMPARE(list[2].current, QVariantList({QString("DOIS")}));
}

// Merging makes the present rows the new base. One row is edited, one deleted and one added,
// giving 4 - 1 + 1 = 4 rows, and a later cancelUpdates() has nothing to bring back.
void TestRecordSet::mergeChangeLogMakesChangesTheBase() {
    Fixture f;
    f.set.edit();
    f.set["NMFUNC"].setAsString("UM");
    f.set.post();
    f.set.moveTo(1);
    f.set.deleteRecord();
    f.set.append();
    // A new row posted without a single value still counts as a change, unlike an edit that alters
    // nothing.
    f.set.post();
    QCOMPARE(f.set.changeCount(), 3);
    f.set.mergeChangeLog();
    QCOMPARE(f.set.changeCount(), 0);
    QCOMPARE(f.set.recordCount(), 4);
    f.set.cancelUpdates(); // nothing left to undo
    QCOMPARE(namesOf(f.set), QStringList({"UM", "ÁLVARO", "ZÉ", ""}));
    f.set.first();
    f.set.edit();
    f.set["NMFUNC"].setAsString("DOIS");
    f.set.post();
    const QList<RowChange> list = f.set.changePacket().changes();
    QCOMPARE(list.size(), 1);
    // The original is now UM, the merged value, and not the JOÃO SILVA that was first loaded.
    QCOMPARE(list[0].original[2], QVariant(QString("UM")));
}

// insert() places the blank row at the current position and pushes MARIA from 1 to 2, while
// append() places it after the last row, here at 4. Dropping the new row returns to the row that
// was current before, MARIA in both cases.
void TestRecordSet::insertAppendAndCancel() {
    Fixture f;
    f.set.moveTo(1);
    f.take();
    f.set.insert();
    QCOMPARE(f.set.state(), State::Insert);
    QCOMPARE(f.set.recNo(), 1);
    QCOMPARE(f.set.recordCount(), 5);
    QVERIFY(f.set["NMFUNC"].isNull());
    QCOMPARE(f.take(), QStringList({"inserted:1", "currentChanged", "state:3", "afterInsert"}));
    f.set.cancel();
    QCOMPARE(f.set.recordCount(), 4);
    QCOMPARE(f.name(), QString("MARIA"));
    // Browse is announced before the removal. A listener that moved the set while it was still in
    // Insert would trigger the post that navigation performs on a pending row.
    QCOMPARE(f.take(), QStringList({"state:1", "removed:1", "currentChanged"}));

    f.set.append();
    QCOMPARE(f.set.recNo(), 4);
    f.set.deleteRecord(); // deleting a row being inserted cancels it
    QCOMPARE(f.set.recordCount(), 4);
    QCOMPARE(f.name(), QString("MARIA"));
    QCOMPARE(f.set.changeCount(), 0);

    f.set.edit();
    f.set["NMFUNC"].setAsString("MUDOU");
    f.set.cancel();
    QCOMPARE(f.name(), QString("MARIA"));
    QCOMPARE(f.set.changeCount(), 0);
}

// A grid answers the removal of the cancelled row by moving the set; that move must not post anything.
void TestRecordSet::cancelledInsertIsGoneBeforeControlsHearOfIt() {
    Fixture f;
    f.set.moveTo(1);
    QList<State> statesSeen;
    // Stands in for the grid: it notes the state at the moment of removal and then moves the set
    // from inside the signal. If the state were still Insert, that move would post a row that is
    // being thrown away.
    QObject::connect(&f.set, &RecordSet::rowRemoved, [&f, &statesSeen](int) {
        statesSeen << f.set.state();
        f.set.moveTo(0);
    });
    f.set.insert();
    f.set["NMFUNC"].setAsString("NOVO");
    f.set.cancel();
    // One entry also proves that the row was removed once, with the nested move causing no second
    // removal.
    QCOMPARE(statesSeen, QList<State>{State::Browse});
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.recordCount(), 4);
    QCOMPARE(f.set.changeCount(), 0);
    QCOMPARE(namesOf(f.set), (QStringList{"JOÃO SILVA", "MARIA", "ÁLVARO", "ZÉ"}));
}

// After the last row is deleted the position steps back, from 3 to 2. After another row is deleted
// its successor slides into place, so removing row 0 leaves MARIA current at 0.
void TestRecordSet::deleteMovesOnAndFiresScroll() {
    Fixture f;
    f.set.moveTo(3);
    f.take();
    f.set.deleteRecord();
    QCOMPARE(f.set.recNo(), 2);
    QCOMPARE(f.name(), QString("ÁLVARO"));
    QCOMPARE(f.take(), QStringList({"removed:3", "currentChanged", "afterDelete", "afterScroll"}));
    f.set.first();
    f.set.deleteRecord();
    QCOMPARE(f.name(), QString("MARIA"));
    QCOMPARE(f.set.recordCount(), 2);
}

// Setting a filter and switching filtering on are separate steps. While filtering is off the
// expression is just held; while it is on, a new expression takes effect at once.
void TestRecordSet::filterWithBlanksAroundEquals() {
    Fixture f;
    f.set.moveTo(3);
    f.set.setFilter("IDCSAFATURADA =  'S'");
    QCOMPARE(f.set.recordCount(), 4); // not filtering yet
    f.take();
    f.set.setFiltered(true);
    QCOMPARE(f.set.recordCount(), 2);
    // ZÉ was current but carries "N", so it drops out of view and the set falls back to the first
    // visible row, which counts as a scroll.
    QCOMPARE(f.set.recNo(), 0);
    QCOMPARE(namesOf(f.set), QStringList({"JOÃO SILVA", "ÁLVARO"}));
    QCOMPARE(f.take(), QStringList({"rowsReset", "currentChanged", "afterScroll"}));
    f.set.next();
    QCOMPARE(f.name(), QString("ÁLVARO"));
    f.set.next();
    QVERIFY(f.set.eof());
    // Hidden rows cannot be located: MARIA is still in the data, but locate() searches the
    // filtered view.
    QVERIFY(!f.set.locate("NMFUNC", {QString("maria")}));

    f.set.setFilter("CDEMPRESA='01' and IDCSAFATURADA = 'S'");
    QCOMPARE(namesOf(f.set), QStringList({"JOÃO SILVA"}));
    // Inside the quotes a doubled quote stands for one, so the value sought is d'ávila. The
    // expression is valid and matches no row, which gives an empty view and not an error.
    f.set.setFilter("NMFUNC = 'd''ávila'");
    QVERIFY(f.set.isEmpty());

    f.set.setFiltered(false);
    QCOMPARE(f.set.recordCount(), 4);
    QCOMPARE(f.set.recNo(), 0);

    // A posted row that leaves the filter leaves the view.
    f.set.setFilter("IDCSAFATURADA = 'S'");
    f.set.setFiltered(true);
    // The edited row is JOÃO SILVA, the first of the two visible ones. It stays in the data and
    // leaves the view when the post makes it fail the filter.
    f.set.edit();
    f.set["IDCSAFATURADA"].setAsString("N");
    f.set.post();
    QCOMPARE(namesOf(f.set), QStringList({"ÁLVARO"}));
}

// A filter may be set before the set has any fields; its field names are then resolved when a
// packet arrives.
void TestRecordSet::filterFollowsLoadedFields() {
    RecordSet set("cdsAtivCSAAux"); // fields come with the packet
    set.setFilter("IDCSAFATURADA =  'S'");
    set.setFiltered(true);
    set.loadPacket(packet());
    QCOMPARE(namesOf(set), QStringList({"JOÃO SILVA", "ÁLVARO"}));
    const FieldDefs other{csa::stringField("NMFUNC", 10)};
    // A packet without the filtered field is refused as a whole. The checks after it show that the
    // earlier four rows and their fields survived the failed load.
    QVERIFY_THROWS_EXCEPTION(csa::Error, set.loadPacket(DataPacket::fromRows(other, {{QString("X")}})));
    set.setFiltered(false);
    QCOMPARE(set.recordCount(), 4);
    set.setFiltered(true); // the filter still reads the fields the set has
    QCOMPARE(namesOf(set), QStringList({"JOÃO SILVA", "ÁLVARO"}));
}

// The accepted grammar is small: field = 'value' terms joined by AND. Values need quotes even for
// numbers, and OR is rejected instead of being misread as part of a term.
void TestRecordSet::filterRefusesUnreadableExpressions_data() {
    QTest::addColumn<QString>("expression");
    QTest::newRow("no quotes") << "IDCSAFATURADA = S";
    QTest::newRow("open quote") << "IDCSAFATURADA = 'S";
    QTest::newRow("no operator") << "IDCSAFATURADA 'S'";
    QTest::newRow("other joiner") << "CDEMPRESA = '01' OR QTD = '1'";
    QTest::newRow("unknown field") << "NADA = 'S'";
    QTest::newRow("dangling and") << "CDEMPRESA = '01' AND";
}

void TestRecordSet::filterRefusesUnreadableExpressions() {
    QFETCH(QString, expression);
    Fixture f;
    f.set.setFilter("CDEMPRESA = '02'");
    f.set.setFiltered(true);
    // The new expression is checked before it replaces the old one. After the throw, filter()
    // still returns the previous text and the view still holds the two rows of company 02.
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.setFilter(expression));
    QCOMPARE(f.set.filter(), QString("CDEMPRESA = '02'"));
    QCOMPARE(f.set.recordCount(), 2);
}

// Sizes count UTF-16 units, not bytes, so ten accented letters fit in a field of ten. A cut does
// not split a surrogate pair: in "A😀B" the emoji takes units 2 and 3, and with a size of 2 its
// first half would be left alone, so just "A" is stored.
void TestRecordSet::stringsKeepTheirFirstSizeCharacters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("longer") << "NMFUNC"
                            << "ABCDEFGHIJKLMN"
                            << "ABCDEFGHIJ";
    QTest::newRow("exact") << "NMFUNC"
                           << "ABCDEFGHIJ"
                           << "ABCDEFGHIJ";
    QTest::newRow("accented") << "NMFUNC"
                              << "ÇÃÕÉÍÓÚÂÊÔÀ"
                              << "ÇÃÕÉÍÓÚÂÊÔ";
    QTest::newRow("no pair split") << "CDEMPRESA"
                                   << "A😀B"
                                   << "A";
    QTest::newRow("one character") << "IDCSAFATURADA"
                                   << "NÃO"
                                   << "N";
    QTest::newRow("empty") << "NMFUNC"
                           << ""
                           << "";
}

void TestRecordSet::stringsKeepTheirFirstSizeCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    f.set.edit();
    f.set[field].setAsString(typed);
    QCOMPARE(f.set[field].asString(), stored);
    QVERIFY(!f.set[field].isNull());
    f.set.post();
    // Reading entry 0 relies on the post having logged a change, so each stored value has to
    // differ from what row 0 already holds. A case that stored "01" in CDEMPRESA would leave the
    // list empty.
    QCOMPARE(f.set.changePacket().changes()[0].current[0], QVariant(stored));
}

// Fields can be written in Edit or Insert alone, and clear() counts as a write. Unknown names and
// indexes out of range throw instead of returning an empty field.
void TestRecordSet::writesNeedEditOrInsert() {
    Fixture f;
    // Written out as try and catch because the message is checked too: it has to name the set, so
    // a user can tell which one refused.
    try {
        f.set["NMFUNC"].setAsString("X");
        QFAIL("a write in browse state was accepted");
    } catch (const csa::Error& error) {
        QVERIFY(error.message().contains("cdsServPres"));
    }
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set["NMFUNC"].clear());
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.field("NADA"));
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set.field(99));
    QCOMPARE(f.name(), QString("JOÃO SILVA"));

    // Read-only limits writes through the field, not loading: the packet fills the value, edit()
    // is accepted, and the assignment throws and leaves the date as loaded.
    RecordSet periodo("cdsPeriodo", {csa::dateTimeField("DATAINICIAL").asReadOnly()});
    periodo.loadPacket(DataPacket::fromRows(periodo.fields(), {{day(1)}}));
    periodo.edit();
    QVERIFY_THROWS_EXCEPTION(csa::Error, periodo["DATAINICIAL"].setAsDateTime(day(2)));
    QCOMPARE(periodo["DATAINICIAL"].asDateTime(), day(1));
}

// Text uses day/month/year and a decimal comma in both directions. A time of midnight is left out
// when printing, so row 0 shows a date alone and row 1 shows date and time.
void TestRecordSet::textEntryParsesByFieldType() {
    Fixture f;
    QCOMPARE(f.set["DTSERVPREST"].asString(), QString("05/03/2024"));
    QCOMPARE(f.set["VRPERC"].asString(), QString("45,5"));
    QCOMPARE(f.set["QTD"].asString(), QString("1"));
    f.set.next();
    QCOMPARE(f.set["DTSERVPREST"].asString(), QString("06/03/2024 08:30:00"));

    f.set.edit();
    f.set["DTSERVPREST"].setAsString("31/12/2023 23:59:59");
    QCOMPARE(f.set["DTSERVPREST"].asDateTime(), csa::wallClock(QDate(2023, 12, 31), QTime(23, 59, 59)));
    f.set["VRPERC"].setAsString("12,75");
    QCOMPARE(f.set["VRPERC"].asFloat(), 12.75);
    // Empty text means null for a number but stays an empty, non-null string in a text field.
    // There, clear() is the way to get null.
    f.set["VRPERC"].setAsString("");
    QVERIFY(f.set["VRPERC"].isNull());
    f.set["NMFUNC"].setAsString("");
    QVERIFY(!f.set["NMFUNC"].isNull());
    f.set["NMFUNC"].clear();
    QVERIFY(f.set["NMFUNC"].isNull());

    // Returns the error text of a refused assignment, or an empty string if it was accepted, so an
    // assignment that wrongly succeeds fails the comparison.
    const auto refused = [&](const char* field, const QString& text) {
        try {
            f.set[field].setAsString(text);
        } catch (const csa::Error& error) {
            return error.message();
        }
        return QString();
    };
    QCOMPARE(refused("DTSERVPREST", "32/01/2024"), QString("'32/01/2024' não é um valor válido."));
    QCOMPARE(refused("VRPERC", "abc"), QString("'abc' não é um valor válido."));
    QCOMPARE(refused("QTD", "1,5"), QString("'1,5' não é um valor válido."));
    // A refused text leaves the earlier value in place; the date typed before the bad "32/01/2024"
    // is still there.
    QCOMPARE(f.set["DTSERVPREST"].asString(), QString("31/12/2023 23:59:59"));
    f.set["NMFUNC"].setAsString("JOÃO");
    QVERIFY_THROWS_EXCEPTION(csa::Error, f.set["NMFUNC"].asDateTime());
}

// A field has two text forms. In displayText() the format gives 45.5 as "45,50%", with the percent
// sign as plain text and no scaling by 100, while editText() gives the bare "45,5". A null shows
// as nothing.
void TestRecordSet::textHooksAndDisplayFormat() {
    Fixture f;
    QCOMPARE(f.set["VRPERC"].displayText(), QString("45,50%"));
    QCOMPARE(f.set["VRPERC"].editText(), QString("45,5"));
    QCOMPARE(f.set.displayTextAt(2, f.set.fieldIndex("VRPERC")), QString());

    // A display hook that reads another field of the row being shown, as grids ask for every row.
    QList<bool> asked;
    // The hook replaces both text forms and is told through display which one is wanted. Company
    // is read through the record set, so while displayTextAt(3, ...) runs, the other fields have
    // to answer for row 3 too and not for the current row 0; otherwise the result would be
    // "Não/01".
    f.set.setGetText("IDCSAFATURADA", [&](const csa::Field& field, bool display) -> QString {
        asked << display;
        const QString company = field.recordSet()->field("CDEMPRESA").asString();
        return QString(field.asString() == "S" ? "Sim/" : "Não/") + company;
    });
    // With this hook in place, setText() leaves storing to it. "Não" is cut to "N" and assigned,
    // while "talvez" matches neither word, so nothing is assigned and the field keeps "N".
    f.set.setSetText("IDCSAFATURADA", [](csa::Field& field, const QString& text) {
        if (text == "Sim" || text == "Não")
            field.setAsString(text.left(1).replace("Ã", "A"));
    });
    const int column = f.set.fieldIndex("IDCSAFATURADA");
    QCOMPARE(f.set.displayTextAt(3, column), QString("Não/02"));
    QCOMPARE(f.set.displayTextAt(2, column), QString("Sim/02"));
    QCOMPARE(f.set["IDCSAFATURADA"].displayText(), QString("Sim/01")); // the current row again
    QCOMPARE(f.set["IDCSAFATURADA"].editText(), QString("Sim/01"));
    QCOMPARE(asked, QList<bool>({true, true, true, false}));

    f.set.edit();
    f.set["IDCSAFATURADA"].setText("Não");
    QCOMPARE(f.set["IDCSAFATURADA"].asString(), QString("N"));
    f.set["IDCSAFATURADA"].setText("talvez");
    QCOMPARE(f.set["IDCSAFATURADA"].asString(), QString("N"));
    f.set["NMFUNC"].setText("SEM GANCHO");
    QCOMPARE(f.name(), QString("SEM GANCHO"));
}

// Setting the same mask twice signals once, so controls are not rebuilt for nothing. Both signals
// carry the field's index as their first argument.
void TestRecordSet::editMaskAndFocusRequests() {
    Fixture f;
    QSignalSpy masks(&f.set, &RecordSet::editMaskChanged);
    QSignalSpy focus(&f.set, &RecordSet::focusRequested);
    csa::Field code = f.set["CDFUNC"];
    code.setEditMask("!99.999.999/9999-99;0; ");
    code.setEditMask("!99.999.999/9999-99;0; ");
    QCOMPARE(code.editMask(), QString("!99.999.999/9999-99;0; "));
    QCOMPARE(masks.count(), 1);
    QCOMPARE(masks.at(0).at(0).toInt(), code.index());
    code.setEditMask({});
    QVERIFY(code.editMask().isEmpty());
    code.focusControl();
    QCOMPARE(focus.count(), 1);
    QCOMPARE(focus.at(0).at(0).toInt(), code.index());
}

// Disabling mutes the signals meant for controls, while hooks go on running since they hold the
// application's logic. Calls nest: two disables need two enables.
void TestRecordSet::disableControlsSuppressesSignals() {
    Fixture f;
    f.take();
    f.set.disableControls();
    f.set.disableControls();
    QVERIFY(f.set.controlsDisabled());
    f.set.next();
    f.set.edit();
    f.set["NMFUNC"].setAsString("SILENCIO");
    f.set.post();
    f.set.last();
    QCOMPARE(f.take(), QStringList({"afterScroll", "afterPost", "afterScroll"}));
    f.set.enableControls();
    QVERIFY(f.take().isEmpty());
    // Starts an edit while signals are still muted by the first of the two disables. The next
    // enable has to tell listeners of it, which is why "state:2" follows the reset in the expected
    // log.
    f.set.edit();
    f.set.enableControls();
    QVERIFY(!f.set.controlsDisabled());
    QCOMPARE(f.take(), QStringList({"rowsReset", "currentChanged", "state:2"}));
    f.set["NMFUNC"].setAsString("OUVIDO");
    // The muted moves went from row 0 to 1 and then to the last, so this write reports row 3.
    QCOMPARE(f.take(), QStringList({"field:2", "row:3"}));
    f.set.enableControls(); // unbalanced: ignored
    QVERIFY(!f.set.controlsDisabled());
}

// The module's after-post sends the changes and reloads the list from inside the post.
void TestRecordSet::afterPostMayReloadTheSet() {
    Fixture f;
    f.set.afterPost = [](RecordSet& set) {
        QCOMPARE(set.changeCount(), 1);
        // Clears the log of what was just posted before the fresh rows arrive, as a module would
        // after its changes had been stored.
        set.mergeChangeLog();
        set.loadPacket(packet());
        set.locate("CDEMPRESA;CDFUNC", {QString("02"), QString("0000000001")});
    };
    f.set.edit();
    f.set["NMFUNC"].setAsString("TEMP");
    f.set.next();
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.recNo(), 3);
    QCOMPARE(f.name(), QString("ZÉ"));
    QCOMPARE(f.set.changeCount(), 0);
}

// A cancel tells the controls and the after-cancel hook; either may reload the list at once.
void TestRecordSet::cancelListenersMayReloadTheSet_data() {
    QTest::addColumn<bool>("fromSignal");
    QTest::addColumn<QString>("typed"); // empty: the edit changed nothing
    QTest::newRow("after-cancel, nothing typed") << false << QString();
    QTest::newRow("after-cancel, a field typed") << false << QString("TEMP");
    QTest::newRow("field signal") << true << QString("TEMP");
}

// The listener replaces the four rows with the last two while cancel() is still running. Whatever
// cancel() does afterwards must not restore old values or positions into the new data, so the set
// should end in Browse on ÁLVARO, the first of the new rows.
void TestRecordSet::cancelListenersMayReloadTheSet() {
    QFETCH(bool, fromSignal);
    QFETCH(QString, typed);
    Fixture f;
    f.set.moveTo(1);
    f.set.edit();
    if (!typed.isEmpty())
        f.set["NMFUNC"].setAsString(typed);
    int reloads = 0;
    const auto reload = [&] {
        // Reloads on the first call alone, so a load that triggers the listener again cannot
        // recurse. The counter still goes up on each call, and the later check for 1 therefore
        // fails if the listener is told twice.
        if (reloads++ == 0)
            f.set.loadPacket(DataPacket::fromRows(layout(), rows().mid(2)));
    };
    // Connected after the typing, so the field signal from that write does not count; the one that
    // triggers the reload comes from cancel() putting the old value back.
    if (fromSignal)
        QObject::connect(&f.set, &RecordSet::fieldChanged, &f.set, reload);
    else
        f.set.afterCancel = [&](RecordSet&) { reload(); };
    f.set.cancel();
    QCOMPARE(reloads, 1);
    QCOMPARE(f.set.state(), State::Browse);
    QCOMPARE(f.set.recordCount(), 2);
    QCOMPARE(f.name(), QString("ÁLVARO"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
