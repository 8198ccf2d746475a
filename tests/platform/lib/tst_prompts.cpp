/*
 * Checks how user prompts are routed, recorded and answered, and how TMessages turns keyed lines
 * into prompt texts. A RecordingPrompter becomes the target of prompter() while it exists, so the
 * tests call prompter() as application code would and then read back the entries.
 * TMessages::ShowMsg joins the two halves by looking a key up and sending its text to the current
 * prompter. As the installed prompter is global, each recorder is a local object whose end
 * restores the one before it.
 */
#include "csa/lib/prompts.h"
#include "csa/lib/tmessages.h"

#include <QTest>

using namespace csa;

class TestPrompts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsEveryKindInOrder();
    void scriptedAnswersThenDefault();
    void installsAndRestores();
    void fallbackAnswersCautiously_data();
    void fallbackAnswersCautiously();
    void catalogParsing();
    void catalogUnknownKey();
    void catalogFromOneText();
    void showMsg_data();
    void showMsg();
};

// The three kinds that ask nothing are recorded with an Ok button, while a question keeps the
// buttons it was given. Entries stay in call order, and texts() without a kind returns them all.
void TestPrompts::recordsEveryKindInOrder() {
    RecordingPrompter prompts;
    prompter().error(QStringLiteral("e"));
    prompter().information(QStringLiteral("i"));
    prompter().warning(QStringLiteral("w"));
    prompter().question(QStringLiteral("q"), Buttons::OkCancel);
    const QList<RecordingPrompter::Entry> expected = {
        {PromptKind::Error, QStringLiteral("e"), Buttons::Ok},
        {PromptKind::Information, QStringLiteral("i"), Buttons::Ok},
        {PromptKind::Warning, QStringLiteral("w"), Buttons::Ok},
        {PromptKind::Question, QStringLiteral("q"), Buttons::OkCancel}};
    QCOMPARE(prompts.entries(), expected);
    QCOMPARE(prompts.texts(), QStringList({"e", "i", "w", "q"}));
    QCOMPARE(prompts.texts(PromptKind::Warning), QStringList({"w"}));
    prompts.clear();
    QVERIFY(prompts.entries().isEmpty());
}

void TestPrompts::scriptedAnswersThenDefault() {
    RecordingPrompter prompts;
    prompts.scriptAnswers({Answer::No, Answer::Yes});
    // A second call adds to the queue instead of replacing it, hence three pending answers: 2 + 1.
    prompts.scriptAnswers({Answer::Cancel});
    QCOMPARE(prompts.pendingAnswers(), 3);
    QCOMPARE(prompter().question(QStringLiteral("1"), Buttons::YesNo), Answer::No);
    QCOMPARE(prompter().question(QStringLiteral("2"), Buttons::YesNo), Answer::Yes);
    QCOMPARE(prompter().question(QStringLiteral("3"), Buttons::OkCancel), Answer::Cancel);
    QCOMPARE(prompts.pendingAnswers(), 0);
    // With the queue empty the default answer applies, and it is fitted to the buttons: an
    // affirmative default gives Yes for YesNo and Ok for OkCancel.
    QCOMPARE(prompter().question(QStringLiteral("4"), Buttons::YesNo), Answer::Yes);
    QCOMPARE(prompter().question(QStringLiteral("5"), Buttons::OkCancel), Answer::Ok);
    // A default of No becomes Cancel where the buttons are OkCancel, and Ok where that is the sole
    // button.
    prompts.setDefaultAnswer(Answer::No);
    QCOMPARE(prompter().question(QStringLiteral("6"), Buttons::YesNo), Answer::No);
    QCOMPARE(prompter().question(QStringLiteral("7"), Buttons::OkCancel), Answer::Cancel);
    QCOMPARE(prompter().question(QStringLiteral("8"), Buttons::Ok), Answer::Ok);
    prompter().information(QStringLiteral("no answer consumed"));
    QCOMPARE(prompts.texts(PromptKind::Question), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// Recorders nest like a stack: the inner one receives the prompts until its scope ends, and then
// the outer one is current again. They must therefore be destroyed in the reverse order of their
// creation.
void TestPrompts::installsAndRestores() {
    RecordingPrompter outer;
    {
        RecordingPrompter inner;
        QCOMPARE(&prompter(), &inner);
        prompter().error(QStringLiteral("inner"));
        QCOMPARE(inner.texts(), QStringList({"inner"}));
    }
    QCOMPARE(&prompter(), &outer);
    prompter().error(QStringLiteral("outer"));
    QCOMPARE(outer.texts(), QStringList({"outer"}));
}

// With no prompter installed, a question gets the answer that declines, so nothing is confirmed
// unless somebody was asked. Ok is returned only where no other button exists.
void TestPrompts::fallbackAnswersCautiously_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes/no") << Buttons::YesNo << Answer::No;
    QTest::newRow("yes/no, no by default") << Buttons::YesNoDefaultNo << Answer::No;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << Answer::Cancel;
    QTest::newRow("ok") << Buttons::Ok << Answer::Ok;
}

void TestPrompts::fallbackAnswersCautiously() {
    QFETCH(Buttons, buttons);
    QFETCH(Answer, answer);
    // The null returned as the previous prompter shows that no recorder from an earlier test is
    // still installed; without that the rows would not reach the fallback.
    QCOMPARE(setPrompter(nullptr), nullptr);
    QCOMPARE(prompter().question(QStringLiteral("Confirma exclusão?"), buttons), answer);
}

// A line is split at its first bar, so later bars belong to the text. The key is trimmed, the text
// keeps its blanks but loses a trailing carriage return, and blank lines are skipped: seven lines
// give five entries.
void TestPrompts::catalogParsing() {
    const TMessages catalog(QStringList{
        QStringLiteral("Clie_Not|Cliente não cadastrado."),
        QStringLiteral("Pipe|Texto com | barra | no meio"),
        QStringLiteral("  Spaced  |  texto com brancos "),
        QStringLiteral(""),
        QStringLiteral("   "),
        QStringLiteral("DtIni>DtFin|Data final deve ser maior ou igual à data inicial.\r"),
        QStringLiteral("Empty|"),
    });
    // The expected warning has to be announced before the catalog is built, because parsing
    // happens in the constructor. The test fails if the warning does not appear. A line without a
    // bar is not stored.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without")));
    const TMessages broken(QStringList{QStringLiteral("no bar here")});
    QCOMPARE(broken.count(), 0);
    QCOMPARE(catalog.count(), 5);
    QCOMPARE(catalog.Msg(QStringLiteral("Clie_Not")), QStringLiteral("Cliente não cadastrado."));
    QCOMPARE(catalog.Msg(QStringLiteral("Pipe")), QStringLiteral("Texto com | barra | no meio"));
    QCOMPARE(catalog.Msg(QStringLiteral("Spaced")), QStringLiteral("  texto com brancos "));
    QCOMPARE(catalog.Msg(QStringLiteral("DtIni>DtFin")),
             QStringLiteral("Data final deve ser maior ou igual à data inicial."));
    // A key with an empty text is still a known key: Msg returns the empty text and not the key,
    // which is what an unknown key gives.
    QVERIFY(catalog.contains(QStringLiteral("Empty")));
    QCOMPARE(catalog.Msg(QStringLiteral("Empty")), QString());
}

// An unknown key comes back as its own text, with a warning in the log, so a missing message still
// shows something that can be traced.
void TestPrompts::catalogUnknownKey() {
    const TMessages catalog(QStringList{QStringLiteral("A|a")});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown key.*Func_Not")));
    QCOMPARE(catalog.Msg(QStringLiteral("Func_Not")), QStringLiteral("Func_Not"));
    QCOMPARE(catalog.Msg(QStringLiteral("a")), QStringLiteral("a")); // keys are case-sensitive
}

// One text is split into lines that may end in \n or \r\n. For a repeated key the later line wins
// and a warning is logged, so A yields "later" and the count is two, not three.
void TestPrompts::catalogFromOneText() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("repeated key.*A")));
    const TMessages catalog(QStringLiteral("A|first\nB|second\r\nA|later\n"));
    QCOMPARE(catalog.count(), 2);
    QCOMPARE(catalog.Msg(QStringLiteral("A")), QStringLiteral("later"));
    QCOMPARE(catalog.Msg(QStringLiteral("B")), QStringLiteral("second"));
}

// With a lone Ok button the kind selects the prompt, and a confirmation is shown as information.
// With more buttons it becomes a question whatever the kind, as the warning with OkCancel shows.
void TestPrompts::showMsg_data() {
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<PromptKind>("shownAs");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("error") << MsgKind::Error << Buttons::Ok << PromptKind::Error << Answer::Ok;
    QTest::newRow("information") << MsgKind::Information << Buttons::Ok << PromptKind::Information
                                 << Answer::Ok;
    QTest::newRow("warning") << MsgKind::Warning << Buttons::Ok << PromptKind::Warning << Answer::Ok;
    QTest::newRow("confirmation with ok")
        << MsgKind::Confirmation << Buttons::Ok << PromptKind::Information << Answer::Ok;
    QTest::newRow("confirmation yes/no")
        << MsgKind::Confirmation << Buttons::YesNo << PromptKind::Question << Answer::No;
    // The scripted No is returned as it is, not turned into Cancel as a default answer would be.
    QTest::newRow("warning ok/cancel")
        << MsgKind::Warning << Buttons::OkCancel << PromptKind::Question << Answer::No;
}

void TestPrompts::showMsg() {
    QFETCH(MsgKind, kind);
    QFETCH(Buttons, buttons);
    QFETCH(PromptKind, shownAs);
    QFETCH(Answer, answer);
    RecordingPrompter prompts;
    // One No is queued for every row, but only a question takes it. The Ok rows must therefore
    // return Ok even though an answer is waiting.
    prompts.scriptAnswers({Answer::No});
    const TMessages catalog(QStringList{QStringLiteral("Excl|Confirma exclusão?")});
    QCOMPARE(catalog.ShowMsg(QStringLiteral("Excl"), kind, buttons, 0), answer);
    QCOMPARE(prompts.entries(),
             QList<RecordingPrompter::Entry>({{shownAs, QStringLiteral("Confirma exclusão?"), buttons}}));
}

QTEST_GUILESS_MAIN(TestPrompts)
#include "tst_prompts.moc"
