/*
 * Checks that registered controls open and close for input as the record set changes state. Each
 * control is added with a rule, and applying a state then sets its enabled flag, read-only flag
 * and box colour together. The registry remembers the last state, so a control added later is
 * brought into line at once. It also keeps a colour for each box, shown while the box takes input.
 */
#include "csa/forms/box_color.h"
#include "csa/forms/input_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace csa;
using State = RecordSet::State;

// Needed for InputRule to travel through a QVariant, which is how test columns store their values.
Q_DECLARE_METATYPE(csa::InputRule)

class TestInputControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensBoxesByRuleAndState_data() {
        QTest::addColumn<InputRule>("rule");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("takes");
        const QList<std::pair<State, const char*>> states{{State::Inactive, "inactive"},
                                                          {State::Browse, "browse"},
                                                          {State::Edit, "edit"},
                                                          {State::Insert, "insert"}};
        // Four states by three rules give twelve rows, with the expected answer worked out here
        // independently of takesInput.
        for (const auto& [state, name] : states) {
            QTest::addRow("insert-only, %s", name)
                << InputRule::InsertOnly << state << (state == State::Insert);
            QTest::addRow("edit and insert, %s", name)
                << InputRule::EditAndInsert << state << (state == State::Edit || state == State::Insert);
            QTest::addRow("display-only, %s", name) << InputRule::DisplayOnly << state << false;
        }
    }

    void opensBoxesByRuleAndState() {
        QFETCH(InputRule, rule);
        QFETCH(State, state);
        QFETCH(bool, takes);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* memo = new QPlainTextEdit(&window);
        auto* button = new QToolButton(&window);
        InputControls inputs;
        // The casts give the braced list one element type; three different pointer types would not
        // compile.
        for (QWidget* control :
             {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(button)})
            inputs.add(control, rule);

        // Every state reached from every other gives the same result.
        for (const State before : {State::Insert, State::Browse}) {
            // Under the two rules that can open a box, Insert opens it and Browse shuts it, so the
            // tested state is reached once from each side and nothing may linger from the earlier
            // one.
            inputs.apply(before);
            inputs.apply(state);
            QCOMPARE(takesInput(rule, state), takes);
            QCOMPARE(edit->isEnabled(), takes);
            QCOMPARE(edit->isReadOnly(), !takes);
            QCOMPARE(memo->isEnabled(), takes);
            QCOMPARE(memo->isReadOnly(), !takes);
            // A tool button has no read-only flag, so being enabled is all there is to check.
            QCOMPARE(button->isEnabled(), takes);
            const QColor expected = takes ? normalWindowColor() : buttonFaceColor();
            QCOMPARE(boxColor(edit), expected);
            // Qt paints a disabled box from the Disabled colour group, so that group must carry
            // the colour as well as the active one.
            QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), expected);
            QCOMPARE(boxColor(memo), expected);
        }
    }

    void registeringAppliesTheCurrentState() {
        QWidget window;
        InputControls inputs;
        inputs.apply(State::Edit);
        auto* edit = new QLineEdit(&window);
        // Starts in the wrong condition on purpose: add must clear the flag, not just leave a
        // fresh box alone.
        edit->setReadOnly(true);
        inputs.add(edit, InputRule::EditAndInsert);
        QVERIFY(edit->isEnabled());
        QVERIFY(!edit->isReadOnly());
        auto* insertOnly = new QLineEdit(&window);
        inputs.add(insertOnly, InputRule::InsertOnly);
        QVERIFY(!insertOnly->isEnabled());
        QVERIFY(insertOnly->isReadOnly());
        QCOMPARE(inputs.rule(insertOnly), InputRule::InsertOnly);
        QVERIFY(inputs.contains(edit));
        QVERIFY(!inputs.contains(&window));
    }

    void displayOnlyBoxesAreNoTabStops() {
        QWidget window;
        InputControls inputs;
        auto* name = new QLineEdit(&window);
        auto* code = new QLineEdit(&window);
        inputs.add(name, InputRule::DisplayOnly);
        inputs.add(code, InputRule::InsertOnly);
        QCOMPARE(name->focusPolicy(), Qt::NoFocus);
        // An insert-only box is closed now but may open later, so it keeps its place in the tab
        // order.
        QCOMPARE(code->focusPolicy(), Qt::StrongFocus);
    }

    // A highlighted box keeps its highlight whenever it takes input, and shows the button face otherwise.
    void inputColourSurvivesStateChanges() {
        QWidget window;
        InputControls inputs;
        auto* edit = new QLineEdit(&window);
        inputs.add(edit, InputRule::EditAndInsert);
        // Set while the box is closed, so the colour is only remembered and the button face stays
        // until Edit opens the box.
        inputs.setInputColor(edit, requiredEntryColor());
        QCOMPARE(boxColor(edit), buttonFaceColor());
        inputs.apply(State::Edit);
        QCOMPARE(boxColor(edit), requiredEntryColor());
        inputs.apply(State::Browse);
        QCOMPARE(boxColor(edit), buttonFaceColor());
        inputs.apply(State::Insert);
        QCOMPARE(boxColor(edit), requiredEntryColor());
        // Set while the box is open, so it shows at once with no new apply.
        inputs.setInputColor(edit, normalWindowColor());
        QCOMPARE(boxColor(edit), normalWindowColor());
        QCOMPARE(inputs.inputColor(edit), normalWindowColor());
    }

    void deletedControlsAreForgotten() {
        InputControls inputs;
        auto* edit = new QLineEdit;
        inputs.add(edit, InputRule::EditAndInsert);
        // The box dies while still registered, and the apply that follows must no longer reach it.
        delete edit;
        inputs.apply(State::Edit);
        QVERIFY(!inputs.contains(edit));
    }

    // Were these colours equal, the colour checks in the other tests would pass without proving
    // anything.
    void buttonFaceDiffersFromTheBoxColours() {
        QVERIFY(buttonFaceColor() != normalWindowColor());
        QVERIFY(requiredEntryColor() != normalWindowColor());
    }
};

QTEST_MAIN(TestInputControls)
#include "tst_input_controls.moc"
