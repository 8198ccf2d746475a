/*
 * Checks two helpers that wrap work done for the user: a nested busy indicator and a guard that
 * turns exceptions into messages. The indicator keeps one shared depth for the whole program, so
 * each test must bring it back to 0, and probes record the moments it goes on or off. The guard
 * tests throw from inside the wrapped call and read what a recording prompter received.
 */
#include "csa/data/errors.h"
#include "csa/lib/busy.h"
#include "csa/lib/guard.h"
#include "csa/lib/prompts.h"

#include <QTest>
#include <stdexcept>

using namespace csa;

namespace {

// Emits a signal with arguments, so that guarded() is seen through connect().
class Emitter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired(int value, const QString& text);
};

} // namespace

class TestBusyGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void nestingShowsOneMark();
    void extraDeactivateNeverGoesNegative();
    void scopeIsOffAfterAnException();
    void scopeThatDoesNotShow();
    void probeRecordsFormAndKind();
    void guardSwallowsAbortSilently();
    void guardShowsErrors_data();
    void guardShowsErrors();
    void guardedConnectsToSignals();
    void nestedCallsPropagate();
};

// The depth outlives each test, so a call left unmatched would spoil the tests that follow.
void TestBusyGuard::cleanup() {
    QCOMPARE(BusyIndicator::depth(), 0);
}

// The depth goes 0, 1, 2, 1, 0, and only the steps leaving and reaching 0 count as transitions.
// The probe therefore lists the writing kind alone, although the last kind asked for was reading.
void TestBusyGuard::nestingShowsOneMark() {
    BusyProbe probe;
    QObject form;
    QVERIFY(!BusyIndicator::isOn());
    ActiveShowAvi(&form, BusyWriting);
    ActiveShowAvi(&form, BusyReading);
    QCOMPARE(BusyIndicator::depth(), 2);
    QCOMPARE(BusyIndicator::lastKind(), int(BusyReading));
    QCOMPARE(BusyIndicator::form(), &form);
    DeactiveShowAvi();
    QVERIFY(BusyIndicator::isOn());
    DeactiveShowAvi();
    QVERIFY(!BusyIndicator::isOn());
    QCOMPARE(BusyIndicator::form(), nullptr);
    QCOMPARE(probe.onCount(), 1);
    QCOMPARE(probe.offCount(), 1);
    QCOMPARE(probe.kinds(), QList<int>({BusyWriting}));
}

void TestBusyGuard::extraDeactivateNeverGoesNegative() {
    BusyProbe probe;
    // Must be announced before the call that logs it; Qt Test also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, "busy indicator: off without a matching on");
    DeactiveShowAvi();
    QCOMPARE(BusyIndicator::depth(), 0);
    // A depth that had fallen to -1 would only return to 0 here and the indicator would stay off.
    ActiveShowAvi(nullptr, BusyReading);
    QVERIFY(BusyIndicator::isOn());
    DeactiveShowAvi();
    QCOMPARE(probe.transitions().size(), 2);
    QVERIFY(probe.transitions().at(0).on);
    QVERIFY(!probe.transitions().at(1).on);
}

void TestBusyGuard::scopeIsOffAfterAnException() {
    // Declared outside the try block so that it is still recording while the throw unwinds both
    // scopes.
    BusyProbe probe;
    try {
        const BusyScope outer(nullptr, BusyReading);
        const BusyScope inner(nullptr, BusyWriting);
        throw Error(QStringLiteral("falhou"));
    } catch (const Error&) {
    }
    QVERIFY(!BusyIndicator::isOn());
    QCOMPARE(probe.onCount(), 1);
    QCOMPARE(probe.offCount(), 1);
}

void TestBusyGuard::scopeThatDoesNotShow() {
    BusyProbe probe;
    {
        // The last argument turns the scope into a no-op: neither its start nor its end may reach
        // the probe.
        const BusyScope silent(nullptr, BusyReading, false);
        QVERIFY(!BusyIndicator::isOn());
    }
    QVERIFY(probe.transitions().isEmpty());
}

// Two probes record at once. The end of the inner one must not stop the outer, which sees both
// kinds in order.
void TestBusyGuard::probeRecordsFormAndKind() {
    QObject form;
    BusyProbe first;
    {
        BusyProbe second;
        ActiveShowAvi(&form, BusyWriting);
        DeactiveShowAvi();
        QCOMPARE(second.onCount(), 1);
        QCOMPARE(second.transitions().at(0).form.data(), &form);
        QCOMPARE(second.transitions().at(0).kind, int(BusyWriting));
    }
    ActiveShowAvi(&form, BusyReading);
    DeactiveShowAvi();
    QCOMPARE(first.kinds(), QList<int>({BusyWriting, BusyReading}));
    first.clear();
    QVERIFY(first.transitions().isEmpty());
}

void TestBusyGuard::guardSwallowsAbortSilently() {
    RecordingPrompter prompts;
    bool after = false;
    guard([&] {
        throw Abort();
        // Abort leaves the wrapped function at once, so this is never reached.
        after = true;
    });
    QVERIFY(!after);
    QVERIFY(prompts.entries().isEmpty());
}

void TestBusyGuard::guardShowsErrors_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("shown");
    QTest::newRow("csa::Error") << 0 << "Servidor indisponível.";
    QTest::newRow("std::exception") << 1 << "índice fora da faixa";
    QTest::newRow("anything else") << 2 << "Erro inesperado.";
}

void TestBusyGuard::guardShowsErrors() {
    QFETCH(int, which);
    QFETCH(QString, shown);
    RecordingPrompter prompts;
    // The second argument of Error must not reach the user: only the first is expected in the
    // message. The int stands for a type outside std::exception and gets the general text.
    guard([which] {
        if (which == 0)
            throw Error(QStringLiteral("Servidor indisponível."), QStringLiteral("down"));
        if (which == 1)
            throw std::out_of_range("índice fora da faixa");
        throw 42;
    });
    QCOMPARE(prompts.entries(), QList<RecordingPrompter::Entry>({{PromptKind::Error, shown, Buttons::Ok}}));
}

// Each emission is guarded by itself. The second one fails after storing its value, so 2 is in the
// list, and the third still gets through.
void TestBusyGuard::guardedConnectsToSignals() {
    RecordingPrompter prompts;
    Emitter emitter;
    QList<int> seen;
    connect(&emitter, &Emitter::fired, this, guarded([&](int value, const QString& text) {
        seen << value;
        if (!text.isEmpty())
            throw Error(text);
    }));
    Q_EMIT emitter.fired(1, QString());
    Q_EMIT emitter.fired(2, QStringLiteral("Falha no slot."));
    Q_EMIT emitter.fired(3, QString());
    QCOMPARE(seen, QList<int>({1, 2, 3}));
    QCOMPARE(prompts.texts(PromptKind::Error), QStringList({"Falha no slot."}));
}

// A plain nested call does not stop the error: the inner catch sees it first, rethrows it, and the
// outer guard shows it once.
void TestBusyGuard::nestedCallsPropagate() {
    RecordingPrompter prompts;
    QStringList order;
    guard([&] {
        try {
            guarded([&] { order << "inner"; })();
            [&] {
                order << "nested";
                throw Error(QStringLiteral("de dentro"));
            }();
        } catch (const Error& error) {
            order << "caught " + error.message();
            throw;
        }
    });
    QCOMPARE(order, QStringList({"inner", "nested", "caught de dentro"}));
    QCOMPARE(prompts.texts(PromptKind::Error), QStringList({"de dentro"}));
}

// Runs on a core application without a GUI, so no test here may create a widget.
QTEST_GUILESS_MAIN(TestBusyGuard)
#include "tst_busy_guard.moc"
