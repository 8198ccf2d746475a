/*
 * Edit boxes bound to a record set through a data source are tested here for three things: showing
 * the current row, asking the set for edit on the first change, and storing typed text. A test
 * builds a Fixture with three loaded rows and an open window, then drives the boxes with key and
 * focus events. Typed text stays in the box until the box is left or the set is posted, so the
 * tests compare the box text, the stored field value and the state of the set separately.
 */
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbmemo.h"
#include "csa/widgets/tdbrichedit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace csa;

namespace {

// The order matters: the rows in Fixture are given by position, and refusedEditDropsTheKey()
// reaches NOME as index 1. The sizes 14 and 40 come back as the expected lengths in
// stringFieldSizeIsTheMaximumLength().
FieldDefs layout() {
    return {stringField("CODIGO", 14), stringField("NOME", 40), stringField("OBS", 200), blobField("DESCR")};
}

// A window with bound boxes over a loaded record set; shown, active, no box focused yet.
class Fixture {
public:
    explicit Fixture(const FieldDefs& fields = layout())
        : set("cdsTeste", fields)
        , source(&set) {
        // Rows 2 and 3 share the name "Bruno", so a move between them leaves the name box's text
        // unchanged. Row 3 has no DESCR bytes, which shows whether the rich box is cleared.
        set.loadPacket(DataPacket::fromRows(fields, {{"001", "Ana", "primeira", QByteArray("um")},
                                                     {"002", "Bruno", "segunda", QByteArray("dois")},
                                                     {"003", "Bruno", "terceira", QByteArray()}}));
        auto* box = new QVBoxLayout(&window);
        code = addEdit("CODIGO", box);
        name = addEdit("NOME", box);
        memo = new TDBMemo(&window);
        memo->setDataSource(&source);
        memo->setDataField("OBS");
        box->addWidget(memo);
        rich = new TDBRichEdit(&window);
        rich->setDataSource(&source);
        rich->setDataField("DESCR");
        box->addWidget(rich);
        other = new QLineEdit(&window);
        box->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget has keyboard focus only while its window is active, so focus() and the key
        // tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The box is a child of the window, which deletes it; the returned pointer is only for access.
    TDBEdit* addEdit(const QString& field, QVBoxLayout* box) {
        auto* edit = new TDBEdit(&window);
        edit->setDataSource(&source);
        edit->setDataField(field);
        box->addWidget(edit);
        return edit;
    }

    // Waits until the focus has really moved. Focusing `other` is how the tests leave a bound box,
    // which is what makes that box store its text.
    static void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }

    // Reads the value in the record set's current row and not the box, so a test can tell typed
    // text from stored text.
    QString stored(const QString& field) { return set.field(field).asString(); }

    // Members are destroyed in reverse order: the window goes first with its boxes, then the
    // source they point to, then the set behind the source. Keep this order.
    RecordSet set;
    TDataSource source;
    QWidget window;
    TDBEdit* code = nullptr;
    TDBEdit* name = nullptr;
    TDBMemo* memo = nullptr;
    TDBRichEdit* rich = nullptr;
    // Not bound to any field; it only gives the focus somewhere to go.
    QLineEdit* other = nullptr;
};

// Ways an edit can be refused: the first two are thrown by beforeEdit, the third is switched on
// the data source, and the last is a flag in the field definitions.
enum class Refusal { Abort, Error, NoAutoEdit, ReadOnlyField };

} // namespace

// Lets Refusal be a column type in test data. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Refusal)

class TestDataControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheCurrentRow();
    void displayTextUnfocusedEditTextFocused();
    void refreshFiresTheChangeHandler();
    void firstKeyAsksForEdit();
    void refusedEditDropsTheKey_data();
    void refusedEditDropsTheKey();
    void typedTextReachesTheFieldOnLeaving();
    void typedTextReachesTheFieldOnPost();
    void failedStoreAbortsThePost();
    void cancelDiscardsTheTypedText();
    void readOnlyControlTypesNothing();
    void keyPressHookDropsOrReplaces();
    void fieldMaskIsTheInputMask();
    void stringFieldSizeIsTheMaximumLength();
    void focusControlFocusesTheBoundBox();
    void unboundAndEmptyShowNothing();
    void memoStopsAtItsMaximumLength();
    void richEditUsesItsCodec();
    void richEditFormattingAsksForEdit();
    void dataSourceStateChange();
    void cleanup();
};

void TestDataControls::cleanup() {
    // Qt Test calls this after each test function and data row, when the test's local Fixture is
    // already gone. The check is retried for a while, so a window that closes through the event
    // loop still passes.
    QTRY_VERIFY(noWindowLeftOpen());
}

void TestDataControls::showsTheCurrentRow() {
    Fixture f;
    QCOMPARE(f.code->text(), QStringLiteral("001"));
    QCOMPARE(f.name->text(), QStringLiteral("Ana"));
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("primeira"));
    QCOMPARE(f.rich->toPlainText(), QStringLiteral("um"));
    f.set.next();
    QCOMPARE(f.code->text(), QStringLiteral("002"));
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("segunda"));
    QCOMPARE(f.rich->toPlainText(), QStringLiteral("dois"));
    // Row 3 has an empty blob: the box must drop "dois" and not keep the text of the row before.
    f.set.next();
    QCOMPARE(f.rich->toPlainText(), QString());
}

void TestDataControls::displayTextUnfocusedEditTextFocused() {
    Fixture f;
    // The flag tells the function which text is wanted: true gives the unfocused box "<Bruno>",
    // false gives the focused box "bruno". The different forms show which call was made.
    f.set.setGetText("NOME", [](const Field& field, bool display) {
        return display ? QStringLiteral("<%1>").arg(field.asString()) : field.asString().toLower();
    });
    f.set.first();
    // The move to row 2 makes the box fetch its text through the function just set.
    f.set.next();
    QCOMPARE(f.name->text(), QStringLiteral("<Bruno>"));
    Fixture::focus(f.name);
    QCOMPARE(f.name->text(), QStringLiteral("bruno"));
    Fixture::focus(f.other);
    QCOMPARE(f.name->text(), QStringLiteral("<Bruno>"));
}

void TestDataControls::refreshFiresTheChangeHandler() {
    Fixture f;
    QSignalSpy changes(f.name, &TDBEdit::changed);
    QStringList seen;
    // Reads the box inside the handler, which proves that the new text is already in place when
    // the signal arrives.
    connect(f.name, &TDBEdit::changed, this, [&] { seen << f.name->text(); });
    f.set.next(); // Ana -> Bruno
    f.set.next(); // Bruno -> Bruno: the text does not change
    QCOMPARE(seen, QStringList{"Bruno"});
    f.set.edit();
    f.set.field("NOME").setAsString("Carla");
    QCOMPARE(seen, (QStringList{"Bruno", "Carla"}));
    // Cancelling puts "Bruno" back in the field, and that counts as a change too. The total is 3:
    // Ana to Bruno, Bruno to Carla, Carla to Bruno; the move from row 2 to row 3 adds none.
    f.set.cancel();
    QCOMPARE(seen, (QStringList{"Bruno", "Carla", "Bruno"}));
    QCOMPARE(changes.count(), 3);
}

void TestDataControls::firstKeyAsksForEdit() {
    Fixture f;
    int edits = 0;
    f.set.beforeEdit = [&](RecordSet&) { ++edits; };
    Fixture::focus(f.name);
    // Focus by Tab selects the whole text of a line edit, and the keys would then replace "Ana".
    // This puts the cursor behind it with nothing selected.
    f.name->end(false);
    QTest::keyClicks(f.name, "ne");
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    // Two keys but one request: the second key finds the set already in edit.
    QCOMPARE(edits, 1);
    QCOMPARE(f.name->text(), QStringLiteral("Anane"));
    QCOMPARE(f.stored("NOME"), QStringLiteral("Ana"));
}

void TestDataControls::refusedEditDropsTheKey_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("before-edit aborts") << Refusal::Abort << QStringList();
    // An Error from the handler is shown to the user, while the Abort in the row above stops the
    // edit silently.
    QTest::newRow("before-edit fails: shown, key dropped") << Refusal::Error << QStringList{"Sem permissão."};
    QTest::newRow("auto edit off") << Refusal::NoAutoEdit << QStringList();
    QTest::newRow("read-only field") << Refusal::ReadOnlyField << QStringList();
}

void TestDataControls::refusedEditDropsTheKey() {
    QFETCH(Refusal, refusal);
    // Declared before the Fixture, so it outlives the window and its boxes.
    RecordingPrompter prompts;
    FieldDefs fields = layout();
    // The set takes its definitions when it is built, so this flag is set before the Fixture
    // exists. That is why the ReadOnlyField case below does nothing.
    fields[1].readOnly = refusal == Refusal::ReadOnlyField;
    Fixture f(fields);
    switch (refusal) {
    case Refusal::Abort:
        f.set.beforeEdit = [](RecordSet&) { throw Abort(); };
        break;
    case Refusal::Error:
        f.set.beforeEdit = [](RecordSet&) { throw Error(QStringLiteral("Sem permissão.")); };
        break;
    case Refusal::NoAutoEdit:
        f.source.setAutoEdit(false);
        break;
    case Refusal::ReadOnlyField:
        break;
    }
    QSignalSpy changes(f.name, &TDBEdit::changed);
    Fixture::focus(f.name);
    f.name->end(false);
    QTest::keyClicks(f.name, "xy");
    // Deleting is a change as well and has to be refused like the two typed characters.
    QTest::keyClick(f.name, Qt::Key_Backspace);
    QCOMPARE(f.name->text(), QStringLiteral("Ana"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    Fixture::focus(f.other);
    QCOMPARE(f.stored("NOME"), QStringLiteral("Ana"));
    // Each refused key may report the error again, so only the first message is compared. An empty
    // list stays empty, which covers the silent cases.
    QTEST(prompts.texts(PromptKind::Error).mid(0, 1), "errors");
}

void TestDataControls::typedTextReachesTheFieldOnLeaving() {
    Fixture f;
    QStringList storedTexts;
    // This function takes over the store: it gets the typed text and writes the field itself.
    // Upper case makes the stored value differ from what was typed.
    f.set.setSetText("NOME", [&](Field& field, const QString& text) {
        storedTexts << text;
        field.setAsString(text.toUpper());
    });
    QString atExit;
    // Captures the field at the moment of the signal; "DORA" there means the text is stored before
    // exited is emitted.
    connect(f.name, &TDBEdit::exited, this, [&] { atExit = f.stored("NOME"); });
    Fixture::focus(f.name);
    f.name->selectAll();
    QTest::keyClicks(f.name, "Dora");
    QCOMPARE(f.stored("NOME"), QStringLiteral("Ana"));
    Fixture::focus(f.other);
    QCOMPARE(storedTexts, QStringList{"Dora"});
    QCOMPARE(atExit, QStringLiteral("DORA"));
    // After the store the box shows the field's value, not the "Dora" that was typed.
    QCOMPARE(f.name->text(), QStringLiteral("DORA"));
}

void TestDataControls::typedTextReachesTheFieldOnPost() {
    Fixture f;
    QString atBeforePost;
    // beforePost must already see "Eva", so the focused box has to hand over its text before this
    // handler runs.
    f.set.beforePost = [&](RecordSet& set) { atBeforePost = set.field("NOME").asString(); };
    Fixture::focus(f.name);
    f.name->selectAll();
    QTest::keyClicks(f.name, "Eva");
    f.set.post(); // as a toolbar command that takes no focus
    QCOMPARE(atBeforePost, QStringLiteral("Eva"));
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    QCOMPARE(f.set.changeCount(), 1);
    QVERIFY(f.name->hasFocus());
    QCOMPARE(f.name->text(), QStringLiteral("Eva"));
}

void TestDataControls::failedStoreAbortsThePost() {
    RecordingPrompter prompts;
    Fixture f;
    // Refuses empty text and otherwise stores nothing, so the test is only about the failure.
    f.set.setSetText("NOME", [](Field&, const QString& text) {
        if (text.isEmpty())
            throw Error(QStringLiteral("Nome deve ser informado."));
    });
    Fixture::focus(f.name);
    f.name->selectAll();
    QTest::keyClick(f.name, Qt::Key_Delete);
    // The error goes to the caller of post(). The set stays in edit and the box keeps its empty
    // text, so the user can correct it.
    QVERIFY_THROWS_EXCEPTION(Error, f.set.post());
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    QCOMPARE(f.name->text(), QString());
    QSignalSpy exits(f.name, &TDBEdit::exited);
    Fixture::focus(f.other); // leaving tries again and shows the failure
    QCOMPARE(exits.count(), 0);
    // One message only: the failure in post() was thrown and not shown, the one on leaving is
    // shown. The failed store also holds back the exited signal.
    QCOMPARE(prompts.texts(PromptKind::Error), QStringList{"Nome deve ser informado."});
    QCOMPARE(f.name->text(), QString());
}

void TestDataControls::cancelDiscardsTheTypedText() {
    Fixture f;
    Fixture::focus(f.name);
    QTest::keyClicks(f.name, "zz");
    // The box still has the focus and holds unsaved text. If cancel did not reset it, leaving the
    // box below would store that text and put the set back into edit.
    f.set.cancel();
    QCOMPARE(f.name->text(), QStringLiteral("Ana"));
    Fixture::focus(f.other);
    QCOMPARE(f.stored("NOME"), QStringLiteral("Ana"));
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
}

void TestDataControls::readOnlyControlTypesNothing() {
    Fixture f;
    // This is the box's own flag; the field itself stays writable, unlike the read-only field case
    // in refusedEditDropsTheKey().
    f.code->setReadOnly(true);
    Fixture::focus(f.code);
    QTest::keyClicks(f.code, "9");
    QCOMPARE(f.code->text(), QStringLiteral("001"));
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
}

void TestDataControls::keyPressHookDropsOrReplaces() {
    Fixture f;
    QStringList seen;
    // The key is passed by reference, so the hook decides what is typed: a null character or an
    // Abort drops it, another character takes its place. With "x!a" behind "Ana", x and ! vanish
    // and a becomes A, giving "AnaA".
    f.name->setKeyPress([&](QObject* sender, QChar& key) {
        QCOMPARE(sender, f.name);
        seen << QString(key);
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('!'))
            throw Abort();
        else
            key = key.toUpper();
    });
    Fixture::focus(f.name);
    f.name->end(false);
    QTest::keyClicks(f.name, "x!a");
    QCOMPARE(seen, (QStringList{"x", "!", "a"}));
    QCOMPARE(f.name->text(), QStringLiteral("AnaA"));
    QTest::keyClick(f.name, Qt::Key_Left); // no character: the hook is not asked
    QCOMPARE(seen.size(), 3);
}

void TestDataControls::fieldMaskIsTheInputMask() {
    Fixture f;
    f.set.edit();
    f.set.field("CODIGO").setAsString("12345678901");
    // The field keeps 11 bare digits while the box shows them with three separators, 14 characters
    // in all, which just fits the size of CODIGO. Only digits are typed below, and only digits are
    // stored.
    f.set.field("CODIGO").setEditMask("000.000.000-00;0;_");
    QCOMPARE(f.code->displayText(), QStringLiteral("123.456.789-01"));
    Fixture::focus(f.code);
    f.code->selectAll();
    QTest::keyClicks(f.code, "98765432100");
    Fixture::focus(f.other);
    QCOMPARE(f.stored("CODIGO"), QStringLiteral("98765432100"));
    // An empty mask removes the input mask from the box but leaves the value alone.
    f.set.field("CODIGO").setEditMask(QString());
    QVERIFY(f.code->inputMask().isEmpty());
    QCOMPARE(f.code->text(), QStringLiteral("98765432100"));
}

void TestDataControls::stringFieldSizeIsTheMaximumLength() {
    Fixture f;
    QCOMPARE(f.code->maxLength(), 14);
    QCOMPARE(f.name->maxLength(), 40);
}

void TestDataControls::focusControlFocusesTheBoundBox() {
    Fixture f;
    Fixture::focus(f.other);
    // The field has to find the box bound to it, and the focus starts elsewhere so that the move
    // is visible.
    f.set.field("NOME").focusControl();
    QTRY_VERIFY(f.name->hasFocus());
}

void TestDataControls::unboundAndEmptyShowNothing() {
    Fixture f;
    f.set.close();
    QCOMPARE(f.code->text(), QString());
    QCOMPARE(f.memo->toPlainText(), QString());
    TDBEdit loose;
    QVERIFY(!loose.field().isValid());
    loose.setDataSource(&f.source);
    // An unknown field name is no error: the box stays unbound, as before it had a source, and
    // shows nothing.
    loose.setDataField("NO_SUCH_FIELD");
    QVERIFY(!loose.field().isValid());
    QCOMPARE(loose.text(), QString());
}

void TestDataControls::memoStopsAtItsMaximumLength() {
    Fixture f;
    f.memo->setMaxLength(10);
    Fixture::focus(f.memo);
    f.memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.memo, "abcdef");
    // "primeira" has 8 characters, so with a limit of 10 only a and b fit.
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("primeiraab"));
    QTest::keyClick(f.memo, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("XYZ"));
    // Backspace left 9 characters, so there is room for one. The paste is cut to "X" and not
    // refused as a whole.
    QTest::keyClick(f.memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("primeiraaX"));
    Fixture::focus(f.other);
    QCOMPARE(f.stored("OBS"), QStringLiteral("primeiraaX"));
}

void TestDataControls::richEditUsesItsCodec() {
    Fixture f;
    // The first function fills the document from the field's bytes, the second makes bytes from
    // the document. They are not inverses on purpose: "<b>forte</b>" is shown as a bold "forte",
    // and after the typed "!" it is stored as "FORTE!", which only the second function can
    // produce.
    f.rich->setCodec(
        [](const QByteArray& bytes, QTextDocument& document) { document.setHtml(QString::fromUtf8(bytes)); },
        [](const QTextDocument& document) { return document.toPlainText().toUtf8().toUpper(); });
    f.set.edit();
    f.set.field("DESCR").setValue(QByteArray("<b>forte</b>"));
    QCOMPARE(f.rich->toPlainText(), QStringLiteral("forte"));
    QTextCursor start(f.rich->document());
    // A cursor reports the format of the character before it, so it has to step over the first
    // one.
    QVERIFY(start.movePosition(QTextCursor::NextCharacter));
    QVERIFY(start.charFormat().font().bold());
    Fixture::focus(f.rich);
    f.rich->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.rich, "!");
    Fixture::focus(f.other);
    QCOMPARE(f.set.field("DESCR").asBytes(), QByteArray("FORTE!"));
}

void TestDataControls::richEditFormattingAsksForEdit() {
    Fixture f;
    bool allow = false;
    f.set.beforeEdit = [&](RecordSet&) {
        if (!allow)
            throw Abort();
    };
    QTextCursor all(f.rich->document());
    all.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Changes the document directly, with no key event, so the box has to notice the change
    // itself, ask for edit, and take the bold back when that is refused.
    all.mergeCharFormat(bold); // as the formatting bar does
    QCOMPARE(f.set.state(), RecordSet::State::Browse);
    QTextCursor first(f.rich->document());
    first.movePosition(QTextCursor::NextCharacter);
    QVERIFY(!first.charFormat().font().bold());

    allow = true;
    // Selects again, because taking back the refused change may have altered the cursor's
    // selection.
    all.select(QTextCursor::Document);
    all.mergeCharFormat(bold);
    QCOMPARE(f.set.state(), RecordSet::State::Edit);
    first = QTextCursor(f.rich->document());
    first.movePosition(QTextCursor::NextCharacter);
    QVERIFY(first.charFormat().font().bold());
}

void TestDataControls::dataSourceStateChange() {
    Fixture f;
    QSignalSpy changes(&f.source, &TDataSource::stateChange);
    f.set.edit();
    f.set.post();
    f.set.close();
    // One signal for each step: into edit, back to browse, and closed.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(f.source.state(), RecordSet::State::Inactive);
    f.source.edit(); // nothing to edit: no effect
    QCOMPARE(f.source.state(), RecordSet::State::Inactive);
    RecordSet another("cdsOutro", layout());
    // Exchanging the set counts as the fourth state change. No rows were loaded into the new one,
    // so the bound box turns empty.
    f.source.setDataSet(&another);
    QCOMPARE(changes.count(), 4);
    QCOMPARE(f.code->text(), QString());
}

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestDataControls)
#include "tst_data_controls.moc"
