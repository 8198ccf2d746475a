/*
 * Clicks the controls of a formatting bar and checks what happens to the text editor bound to it.
 * Each test builds a window holding both, sets a selection or cursor in "alpha beta", finds a
 * control by its tooltip and presses it, then reads the formats, the text or the button's checked
 * state. The tooltips therefore serve as keys, and changing one breaks the lookups. Two tests
 * cover the link itself, with an editor that is disabled, deleted or read-only.
 */
#include "csa/testsupport/modal.h"
#include "csa/widgets/tformatpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

using csa::TFormatPanel;

// A window with a bar over its editor, shown and active; the editor holds "alpha beta".
class Fixture {
public:
    // The window is the parent of both widgets and is declared first, so it exists when they are
    // created and deletes them at the end.
    Fixture()
        : panel(new TFormatPanel(&window))
        , editor(new QTextEdit(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(editor);
        editor->setPlainText(QStringLiteral("alpha beta"));
        panel->setEditor(editor);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }

    // Returns null when no control has this tooltip, and also when the one that has it is not a
    // button; combo() works the same way.
    QAbstractButton* button(const QString& hint) const {
        for (QWidget* control : panel->controls())
            if (control->toolTip() == hint)
                return qobject_cast<QAbstractButton*>(control);
        return nullptr;
    }
    QComboBox* combo(const QString& hint) const {
        for (QWidget* control : panel->controls())
            if (control->toolTip() == hint)
                return qobject_cast<QComboBox*>(control);
        return nullptr;
    }
    // The range excludes `to`: select(6, 10) covers "beta", the characters 6 to 9.
    void select(int from, int to) const {
        QTextCursor cursor(editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    // charFormat() describes the character before the cursor, so formatAt(8) reads the "e" of
    // "beta" and formatAt(3) the "p" of "alpha".
    QTextCharFormat formatAt(int position) const {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    }

    QWidget window;
    TFormatPanel* panel;
    QTextEdit* editor;
};

// cleanup() is not a test: QTest calls it after every test function and every data row, when the
// local Fixture is already gone.
class TestFormatPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsInOrderWithHints();
    void characterFormatAppliesToSelection_data();
    void characterFormatAppliesToSelection();
    void buttonsFollowTheCursor();
    void fontSize();
    void alignment_data();
    void alignment();
    void bulletsToggle();
    void colourFromThePicker();
    void editingCommands();
    void enabledWithTheEditor();
    void readOnlyEditorIsNotChanged();
    void cleanup();
};

void TestFormatPanel::cleanup() {
    // Closing may need some turns of the event loop, so this waits. A dialog left open would
    // disturb the next test.
    QTRY_VERIFY(noWindowLeftOpen());
}

void TestFormatPanel::controlsInOrderWithHints() {
    Fixture f;
    QStringList hints;
    for (QWidget* control : f.panel->controls())
        hints << control->toolTip();
    const QStringList expected{
        "Recortar",   "Copiar",      "Colar",      "Desfazer",           "Fonte",       "Tamanho da fonte",
        "Negrito",    "Itálico",     "Sublinhado", "Alinhar à esquerda", "Centralizar", "Alinhar à direita",
        "Marcadores", "Cor da fonte"};
    QCOMPARE(hints, expected);
    QVERIFY(f.combo("Fonte"));
    QVERIFY(f.combo("Tamanho da fonte"));
    // The controls must also stand from left to right in list order, each starting beyond the
    // previous one.
    int previousX = -1;
    for (QWidget* control : f.panel->controls()) {
        QVERIFY(control->x() > previousX);
        previousX = control->x();
        // Buttons take no focus, so a click leaves the keyboard in the editor. The two combo boxes
        // are exempt, as a size has to be typed into one.
        if (qobject_cast<QAbstractButton*>(control))
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }
}

void TestFormatPanel::characterFormatAppliesToSelection_data() {
    QTest::addColumn<QString>("hint");
    QTest::newRow("bold") << "Negrito";
    QTest::newRow("italic") << "Itálico";
    QTest::newRow("underline") << "Sublinhado";
}

void TestFormatPanel::characterFormatAppliesToSelection() {
    QFETCH(QString, hint);
    Fixture f;
    const auto isSet = [&](const QTextCharFormat& format) {
        const QFont font = format.font();
        return hint == "Negrito" ? font.bold() : hint == "Itálico" ? font.italic() : font.underline();
    };
    f.select(6, 10);
    QTest::mouseClick(f.button(hint), Qt::LeftButton);
    QVERIFY(isSet(f.formatAt(8)));
    QVERIFY(!isSet(f.formatAt(3)));
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("alpha beta"));
    // A second click on the same selection takes the format off again.
    QTest::mouseClick(f.button(hint), Qt::LeftButton);
    QVERIFY(!isSet(f.formatAt(8)));
}

void TestFormatPanel::buttonsFollowTheCursor() {
    Fixture f;
    f.select(0, 5);
    QTest::mouseClick(f.button("Negrito"), Qt::LeftButton);
    QTextCursor cursor(f.editor->document());
    cursor.setPosition(3);
    // Only the cursor moves here, with no click on the bar, so the button must follow the editor's
    // own signals.
    f.editor->setTextCursor(cursor);
    QVERIFY(f.button("Negrito")->isChecked());
    cursor.setPosition(8);
    f.editor->setTextCursor(cursor);
    QVERIFY(!f.button("Negrito")->isChecked());
}

void TestFormatPanel::fontSize() {
    Fixture f;
    f.select(0, 5);
    QComboBox* size = f.combo("Tamanho da fonte");
    // The selection in the editor has to outlast the loss of focus, since the size is applied to
    // it on Return. Focus then goes back to the editor.
    size->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size, "20");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(f.formatAt(3).fontPointSize(), 20.0);
    QVERIFY(f.formatAt(8).fontPointSize() != 20.0);
    QVERIFY(f.editor->hasFocus());
}

void TestFormatPanel::alignment_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("alignment");
    QTest::newRow("center") << "Centralizar" << int(Qt::AlignHCenter);
    QTest::newRow("right") << "Alinhar à direita" << int(Qt::AlignRight);
    QTest::newRow("left") << "Alinhar à esquerda" << int(Qt::AlignLeft);
}

void TestFormatPanel::alignment() {
    QFETCH(QString, hint);
    QFETCH(int, alignment);
    Fixture f;
    // Starts from another alignment than the one under test; otherwise the click could do nothing
    // and still pass.
    f.editor->setAlignment(alignment == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
    QTest::mouseClick(f.button(hint), Qt::LeftButton);
    // The mask removes the vertical bits, so only the horizontal alignment is compared.
    QCOMPARE(int(f.editor->alignment() & Qt::AlignHorizontal_Mask), alignment);
    QVERIFY(f.button(hint)->isChecked());
}

void TestFormatPanel::bulletsToggle() {
    Fixture f;
    QAbstractButton* bullets = f.button("Marcadores");
    QVERIFY(!bullets->isChecked());
    QTest::mouseClick(bullets, Qt::LeftButton);
    QVERIFY(f.editor->textCursor().currentList());
    QCOMPARE(f.editor->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    QVERIFY(bullets->isChecked());
    QTest::mouseClick(bullets, Qt::LeftButton);
    QVERIFY(!f.editor->textCursor().currentList());
    QVERIFY(!bullets->isChecked());
    // Leaving the list must also take back its indent, or the paragraph would stay shifted to the
    // right.
    QCOMPARE(f.editor->textCursor().block().blockFormat().indent(), 0);
}

void TestFormatPanel::colourFromThePicker() {
    Fixture f;
    f.select(0, 5);
    // The handler is set before the click because the dialog is modal and the click may not return
    // until it closes.
    whenModal(this, [](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Cor da fonte"));
        dialog->setCurrentColor(Qt::red);
        dialog->accept();
    });
    QTest::mouseClick(f.button("Cor da fonte"), Qt::LeftButton);
    QCOMPARE(f.formatAt(3).foreground().color(), QColor(Qt::red));
    QVERIFY(f.formatAt(8).foreground().color() != QColor(Qt::red));

    f.select(6, 10);
    whenModal(this, [](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog);
        dialog->setCurrentColor(Qt::green);
        // Rejecting must leave the text alone, even though green was already the dialog's current
        // colour.
        dialog->reject();
    });
    QTest::mouseClick(f.button("Cor da fonte"), Qt::LeftButton);
    QVERIFY(f.formatAt(8).foreground().color() != QColor(Qt::green));
}

void TestFormatPanel::editingCommands() {
    Fixture f;
    // The cut takes "alpha " with its space, so pasting at the end gives "betaalpha ", and one
    // undo removes the paste but not the cut.
    f.select(0, 6);
    QTest::mouseClick(f.button("Recortar"), Qt::LeftButton);
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("beta"));
    QTextCursor cursor(f.editor->document());
    cursor.movePosition(QTextCursor::End);
    f.editor->setTextCursor(cursor);
    QTest::mouseClick(f.button("Colar"), Qt::LeftButton);
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("betaalpha "));
    QTest::mouseClick(f.button("Desfazer"), Qt::LeftButton);
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("beta"));
    f.select(0, 2);
    QTest::mouseClick(f.button("Copiar"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("be"));
}

void TestFormatPanel::enabledWithTheEditor() {
    Fixture f;
    QVERIFY(f.panel->isEnabled());
    // The panel follows the enabled state of its editor without being told.
    f.editor->setEnabled(false);
    QVERIFY(!f.panel->isEnabled());
    f.editor->setEnabled(true);
    QVERIFY(f.panel->isEnabled());
    TFormatPanel unbound;
    QVERIFY(!unbound.isEnabled());
    // Deleting the editor early takes it out of its parent, so the window does not delete it
    // again. The panel must notice the loss and disable itself.
    delete f.editor;
    QVERIFY(!f.panel->isEnabled());
}

void TestFormatPanel::readOnlyEditorIsNotChanged() {
    Fixture f;
    // Read-only does not stop changes made through a QTextCursor, so the bar has to check for it
    // before it formats or lists.
    f.editor->setReadOnly(true);
    f.select(0, 5);
    QTest::mouseClick(f.button("Negrito"), Qt::LeftButton);
    QTest::mouseClick(f.button("Recortar"), Qt::LeftButton);
    QTest::mouseClick(f.button("Marcadores"), Qt::LeftButton);
    QVERIFY(!f.formatAt(3).font().bold());
    QCOMPARE(f.editor->toPlainText(), QStringLiteral("alpha beta"));
    QVERIFY(!f.editor->textCursor().currentList());
}

QTEST_MAIN(TestFormatPanel)
#include "tst_format_panel.moc"
