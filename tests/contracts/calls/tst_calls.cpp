/*
 * Checks the calls:: functions against a scripted server: the method name and arguments that go
 * out, the busy kind shown, the rows that reach a RecordSet and the values that come back through
 * reference parameters. A table of method cases drives the two broad tests, one for success and
 * one for four kinds of failure, while the other tests script single methods. Where a server takes
 * part, its answers are queued before the call and the outcome is read right after it. The busy
 * indicator is state shared by all tests, so its depth has to return to zero after each one.
 */
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/lib/busy.h"
#include "csa/net/tnetconnection.h"
#include "csa/testsupport/scripted_server.h"

#include <QTest>
#include <functional>

using namespace csa;
using csa::test::ScriptedServer;

namespace {

// Field texts of one CSA, each distinct so that a swapped argument shows.
const QString E = QStringLiteral("01");
const QString F = QStringLiteral("0000000123");
// The leading zeros are part of the text: a conversion to a number on the way would turn this into
// 42 and fail the argument comparison.
const QString C = QStringLiteral("000000000000000000042");
const QString N = QStringLiteral("00001");
const QString P = QStringLiteral("0000000777");
const QString V = QStringLiteral("02");
const QString J = QStringLiteral("PRJ0000001");
const QString B = QStringLiteral("003");
const QDateTime D = wallClock(QDate(2024, 3, 4));
const QDateTime limit = wallClock(QDate(2024, 4, 30));
// Falls on the same day as D, so in the GetVdAtiv row, which sends both, the time of day is what
// tells the two arguments apart.
const QDateTime start = wallClock(QDate(2024, 3, 4), QTime(8, 0));

// One text field is enough here: the tests tell packets apart by their row count and by the value
// of CODIGO.
const FieldDefs rowLayout = {stringField(QStringLiteral("CODIGO"), 10)};

// Builds a packet whose codes are the prefix and a running number from 0: rows(3) holds R0, R1 and
// R2. A count of 0 gives a packet that has the layout but no rows.
DataPacket rows(int count, const QString& prefix = QStringLiteral("R")) {
    QList<QVariantList> values;
    for (int i = 0; i < count; ++i)
        values << QVariantList{QString(prefix + QString::number(i))};
    return DataPacket::fromRows(rowLayout, values);
}

using Run = std::function<void(TNetConnection&, QObject*, RecordSet&)>;

// One call and what it should cause. The row label and the method differ where several rows reach
// the same server method, as in "GetAtivProj without limit".
struct MethodCase {
    const char* row;
    QString method;
    // The busy kind the call has to show, BusyReading or BusyWriting.
    int kind;
    QVariantList args;
    bool loads; // the answer goes into the target
    // Makes the call. The store methods ignore the RecordSet, but taking it gives all rows one
    // signature, so the tests can run them alike.
    Run run;
};

// Filter of the report methods, sent and left unchanged by the scripted server.
struct Filter {
    QString empresa = QStringLiteral("_0001_");
    // A single blank has to arrive as a blank; a call that trimmed it to an empty text would fail
    // the argument comparison.
    QString todasEmp = QStringLiteral(" ");
    QString funcionario = QStringLiteral(" ");
    QString todosFunc = QStringLiteral("T");
    QDateTime ini = wallClock(QDate(2024, 3, 1));
    QDateTime fin = wallClock(QDate(2024, 3, 31));
    // The argument order of the report methods. GetServPres sends the two dates first, so its row
    // spells out its own list.
    QVariantList stringsThenDates() const { return {empresa, todasEmp, funcionario, todosFunc, ini, fin}; }
};

// Builds the table on the first call and keeps it until the program ends, so the references that
// the tests take into it stay valid.
const QList<MethodCase>& methodCases() {
    // Has to come before the table, which takes its bytes as expected arguments. Being static, it
    // can also be used by the lambdas below without a capture.
    static const ChangePacket change = ChangePacket::make(rowLayout, {});
    static const QList<MethodCase> cases = {
        {"GetServPres", QStringLiteral("GetServPres"), BusyReading,
         QVariantList{Filter().ini, Filter().fin, Filter().empresa, Filter().todasEmp, Filter().funcionario,
                      Filter().todosFunc},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // The call writes the server's values back into its filter arguments, so they have to
             // be variables; a fresh Filter per run keeps one call from changing the next.
             Filter f;
             calls::GetServPres(net, form, f.ini, f.fin, f.empresa, f.todasEmp, f.funcionario, f.todosFunc,
                                target);
         }},
        {"GetDataServ",
         QStringLiteral("GetDataServ"),
         BusyReading,
         {},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetDataServ(net, form, target);
         }},
        {"GetDescServPres",
         QStringLiteral("GetDescServPres"),
         BusyReading,
         {C, N, D, E, F},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetDescServPres(net, form, C, N, D, E, F, target);
         }},
        {"GetHorario",
         QStringLiteral("GetHorario"),
         BusyReading,
         {E, F, C, N, D},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetHorario(net, form, E, F, C, N, D, target);
         }},
        {"GetAtivProj",
         QStringLiteral("GetAtivProj"),
         BusyReading,
         {F, J, B, limit},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetAtivProj(net, form, F, J, B, limit, target);
         }},
        {"GetAtivProj without limit",
         QStringLiteral("GetAtivProj"),
         BusyReading,
         {F, J, B, QVariant()},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // A null QDateTime has to reach the server as an empty QVariant, in fourth place; the
             // argument is not left out.
             calls::GetAtivProj(net, form, F, J, B, QDateTime(), target);
         }},
        {"GetAtivCSA",
         QStringLiteral("GetAtivCSA"),
         BusyReading,
         {E, D, F, C, N},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetAtivCSA(net, form, E, D, F, C, N, target);
         }},
        {"GetPesqProjeto",
         QStringLiteral("GetPesqProjeto"),
         BusyReading,
         {C, F},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetPesqProjeto(net, form, C, F, target);
         }},
        {"GetPesqBaseline",
         QStringLiteral("GetPesqBaseline"),
         BusyReading,
         {J},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetPesqBaseline(net, form, J, target);
         }},
        {"GetVdBaseline",
         QStringLiteral("GetVdBaseline"),
         BusyReading,
         {J, B},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetVdBaseline(net, form, J, B, target);
         }},
        {"GetProposta",
         QStringLiteral("GetProposta"),
         BusyReading,
         {P, QString(), V, QString(), C, QString(), F, QStringLiteral("T"), D},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // The empty texts keep their places, so nine arguments go out and the later ones do
             // not move up.
             calls::GetProposta(net, form, P, QString(), V, QString(), C, QString(), F, QStringLiteral("T"),
                                D, target);
         }},
        {"GetTipoServ",
         QStringLiteral("GetTipoServ"),
         BusyReading,
         {QStringLiteral("001"), QString(), P, V, C, F, D},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             calls::GetTipoServ(net, form, QStringLiteral("001"), QString(), P, V, C, F, D, target);
         }},
        {"SetConfirmaCSA",
         QStringLiteral("SetConfirmaCSA"),
         BusyWriting,
         {E, F, C, D, N},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // A writing call that also loads an answer: the busy kind does not follow from
             // whether rows come back, which is why the table holds both.
             calls::SetConfirmaCSA(net, form, E, F, C, D, N, target);
         }},
        {"GetVdAtiv",
         QStringLiteral("GetVdAtiv"),
         BusyReading,
         {E, F, C, N, D, start},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // A copy, because the call may change this argument and the constant must stay as it
             // is for the other tests.
             QDateTime inicio = start;
             calls::GetVdAtiv(net, form, E, F, C, N, D, inicio, target);
         }},
        {"SetServPres",
         QStringLiteral("SetServPres"),
         BusyWriting,
         {change.bytes()},
         false,
         [](TNetConnection& net, QObject* form, RecordSet&) { calls::SetServPres(net, form, change); }},
        {"SetServPres with description",
         QStringLiteral("SetServPres"),
         BusyWriting,
         {change.bytes(), change.bytes()},
         false,
         [](TNetConnection& net, QObject* form, RecordSet&) {
             // The second packet is optional and goes by pointer. With it two arguments are sent;
             // the row above leaves it out and sends one.
             calls::SetServPres(net, form, change, &change);
         }},
        {"SetAtivCSA",
         QStringLiteral("SetAtivCSA"),
         BusyWriting,
         {change.bytes()},
         false,
         [](TNetConnection& net, QObject* form, RecordSet&) { calls::SetAtivCSA(net, form, change); }},
        {"GetOrdFatu", QStringLiteral("GetOrdFatu"), BusyReading, Filter().stringsThenDates(), true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             Filter f;
             calls::GetOrdFatu(net, form, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, f.ini, f.fin,
                               target);
         }},
        {"GetHrTrab", QStringLiteral("GetHrTrab"), BusyReading, Filter().stringsThenDates(), true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             Filter f;
             calls::GetHrTrab(net, form, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, f.ini, f.fin,
                              target);
         }},
        {"GetRelServPres", QStringLiteral("GetRelServPres"), BusyReading, Filter().stringsThenDates(), true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             Filter f;
             calls::GetRelServPres(net, form, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, f.ini, f.fin,
                                   target);
         }},
        {"GetPeriodo", QStringLiteral("GetPeriodo"), BusyReading, Filter().stringsThenDates(), true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             Filter f;
             calls::GetPeriodo(net, form, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, f.ini, f.fin,
                               target);
         }},
        {"GetHrTrab of one record",
         QStringLiteral("GetHrTrab"),
         BusyReading,
         {QString("_" + C + "_"), QString(), QString("_" + F + "_"), QString(), D, D},
         true,
         [](TNetConnection& net, QObject* form, RecordSet& target) {
             // Reaches the same server method as GetHrTrab but accepts temporaries, so no filter
             // value comes back to the caller. The texts are built in place: F gives
             // "_0000000123_".
             calls::GetHrTrabPorValor(net, form, "_" + C + "_", QString(), "_" + F + "_", QString(), D, D,
                                      target);
         }},
    };
    return cases;
}

// The answer every method of the table gets: three rows, or nothing for the store methods.
void prepareAnswer(ScriptedServer& server, const MethodCase& c) {
    // Answers are filed under the server method and not under the row label, so both GetAtivProj
    // rows find theirs.
    if (c.loads)
        server.answer(c.method, rows(3));
    else
        server.answerNull(c.method);
}

} // namespace

// Qt Test runs the slots in the order of declaration, feeds each from the slot of the same name
// ending in _data where there is one, and calls cleanup() after every run.
class TestCalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void argumentsKindAndLoad_data();
    void argumentsKindAndLoad();
    void busyOffOnEveryFailure_data();
    void busyOffOnEveryFailure();
    void skippedIndicator();
    void filterRefsComeBack();
    void reportRefsComeBack();
    void activityStartComesBack();
    void refOfTheWrongType();
    void projectCheckLoadsBothItems();
    void baselineSearchLoadsItemZeroOnly();
    void projectCheckNeedsTwoItems();
    void loadResultTakesThePacketItNames_data();
    void loadResultTakesThePacketItNames();
    void severalCallsInOneEnvelope();
    void envelopeIsOffWhenTheBlockFails();

private:
    // Takes the place of a form in the calls. A plain QObject will do, as the tests only compare
    // its address with the one the indicator reports.
    QObject m_form;
};

void TestCalls::cleanup() {
    // A call that leaves the indicator on is reported by the test that made it, before it can
    // upset the depth seen by the next one.
    QCOMPARE(BusyIndicator::depth(), 0);
}

// Each row carries an index into the table, so the cases themselves need not be a type that
// QVariant can hold.
void TestCalls::argumentsKindAndLoad_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < methodCases().size(); ++i)
        QTest::newRow(methodCases().at(i).row) << i;
}

void TestCalls::argumentsKindAndLoad() {
    QFETCH(int, index);
    const MethodCase& c = methodCases().at(index);
    ScriptedServer server;
    prepareAnswer(server, c);
    TNetConnection net;
    RecordSet target(QStringLiteral("target"));
    // Has to exist before the call, or it would miss the indicator going on.
    BusyProbe probe;
    c.run(net, &m_form, target);

    // Comparing the whole list also proves that one call sends one request.
    QCOMPARE(server.methodNames(), QStringList({c.method}));
    QCOMPARE(server.lastCall().module, QStringLiteral("KOV01500.rdmContServAss"));
    QCOMPARE(server.lastCall().args, c.args);
    // One kind in the list means the indicator went on once; the off count below shows that it
    // went off once as well.
    QCOMPARE(probe.kinds(), QList<int>({c.kind}));
    QCOMPARE(probe.offCount(), 1);
    // The first change is the one that turns the indicator on, and it has to carry the form given
    // to the call.
    QCOMPARE(probe.transitions().at(0).form.data(), &m_form);
    // After a store method the target is still closed and has no rows, since its answer carries no
    // packet.
    QCOMPARE(target.isActive(), c.loads);
    QCOMPARE(target.recordCount(), c.loads ? 3 : 0);
}

// The numbers select a branch in busyOffOnEveryFailure(). An empty message means that an Error has
// to come but its text is not compared.
void TestCalls::busyOffOnEveryFailure_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("connection lost") << 0 << "Conexão perdida.";
    QTest::newRow("refused by the server") << 1 << "CSA já confirmada.";
    QTest::newRow("malformed packet") << 2 << "";
    QTest::newRow("no packet") << 3 << "";
}

void TestCalls::busyOffOnEveryFailure() {
    QFETCH(int, failure);
    QFETCH(QString, message);
    for (const MethodCase& c : methodCases()) {
        // Failures 2 and 3 concern the packet in the answer. Store methods load none, and a null
        // answer is their normal success, so they would not fail here.
        if (failure >= 2 && !c.loads)
            continue;
        ScriptedServer server;
        // The malformed packet is given with its length of 9, because a literal read up to its
        // first zero byte would end after one byte.
        if (failure == 0)
            server.loseConnection(c.method);
        else if (failure == 1)
            server.fail(c.method, QStringLiteral("CSA já confirmada."), QStringLiteral("confirmed"));
        else if (failure == 2)
            server.answer(c.method, DataPacket(QByteArray("\xff\x00garbage", 9)));
        else
            server.answerNull(c.method);
        TNetConnection net;
        RecordSet target(QStringLiteral("target"));
        // Gives the target the rows old0 and old1, so that a failed call which cleared or replaced
        // them would show.
        target.loadPacket(rows(2, QStringLiteral("old")));
        BusyProbe probe;
        int seenOnFailure = -1;
        try {
            c.run(net, &m_form, target);
            QFAIL(qPrintable(QStringLiteral("%1 did not fail").arg(QLatin1String(c.row))));
        } catch (const Error& error) {
            // Read inside the handler, at the moment a caller would show the error; a check after
            // the block could not tell when the indicator went off.
            seenOnFailure = BusyIndicator::depth();
            if (!message.isEmpty())
                QCOMPARE(error.message(), message);
        }
        // One test run loops over many methods, so the row label goes into the message to tell
        // which one failed.
        QVERIFY2(seenOnFailure == 0, c.row); // off before the error reaches the caller
        QCOMPARE(probe.onCount(), 1);
        QCOMPARE(probe.offCount(), 1);
        QCOMPARE(target.recordCount(), 2); // the target keeps its rows
        QCOMPARE(target.field(QStringLiteral("CODIGO")).asString(), QStringLiteral("old0"));
    }
}

void TestCalls::skippedIndicator() {
    ScriptedServer server;
    // Answers queued for the same method are used up in order: the first call gets the row, the
    // second one the failure.
    server.answer(QStringLiteral("GetAtivProj"), rows(1));
    server.fail(QStringLiteral("GetAtivProj"), QStringLiteral("Falhou."));
    TNetConnection net;
    RecordSet target(QStringLiteral("cdsAtivProj"));
    BusyProbe probe;
    calls::GetAtivProj(net, &m_form, F, J, B, limit, target, calls::Busy::Skip);
    QCOMPARE(target.recordCount(), 1);
    QVERIFY_THROWS_EXCEPTION(Error,
                             calls::GetAtivProj(net, &m_form, F, J, B, limit, target, calls::Busy::Skip));
    // With Busy::Skip there is neither an on nor an off, and that holds for the failed call too.
    QVERIFY(probe.transitions().isEmpty());
}

void TestCalls::filterRefsComeBack() {
    ScriptedServer server;
    const QDateTime newIni = wallClock(QDate(2024, 2, 1));
    server.answer(QStringLiteral("GetServPres"), rows(1))
        .ref(0, newIni)
        .ref(1, QVariant())
        .ref(2, QStringLiteral("_0002_"))
        .ref(5, QStringLiteral(""));
    TNetConnection net;
    RecordSet target(QStringLiteral("cdsServPres"));
    Filter f;
    calls::GetServPres(net, &m_form, f.ini, f.fin, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, target);
    QCOMPARE(f.ini, newIni);
    // A null from the server clears the date; the 31 March that was sent must not survive.
    QVERIFY(f.fin.isNull());
    QCOMPARE(f.empresa, QStringLiteral("_0002_"));
    // Positions 3 and 4 come back as they were sent, blanks included.
    QCOMPARE(f.todasEmp, QStringLiteral(" "));
    QCOMPARE(f.funcionario, QStringLiteral(" "));
    // QString treats null and empty as equal, so this accepts either form of the empty text.
    QCOMPARE(f.todosFunc, QString());
}

void TestCalls::reportRefsComeBack() {
    ScriptedServer server;
    const QDateTime newFin = wallClock(QDate(2024, 4, 30));
    server.answer(QStringLiteral("GetPeriodo"), rows(1)).ref(0, QStringLiteral("_9_")).ref(5, newFin);
    TNetConnection net;
    RecordSet target(QStringLiteral("cdsPeriodo"));
    Filter f;
    // Copied before the call, as f.ini itself could be overwritten and would then be compared with
    // its own new value.
    const QDateTime ini = f.ini;
    calls::GetPeriodo(net, &m_form, f.empresa, f.todasEmp, f.funcionario, f.todosFunc, f.ini, f.fin, target);
    QCOMPARE(f.empresa, QStringLiteral("_9_"));
    QCOMPARE(f.ini, ini);
    QCOMPARE(f.fin, newFin);
}

void TestCalls::activityStartComesBack() {
    ScriptedServer server;
    const QDateTime adjusted = wallClock(QDate(2024, 3, 4), QTime(9, 15));
    // Position 5 is the start time, the last argument. The packet has no rows, which shows that
    // the value comes back even when there is nothing to list.
    server.answer(QStringLiteral("GetVdAtiv"), rows(0)).ref(5, adjusted);
    TNetConnection net;
    RecordSet target(QStringLiteral("cdsVdAtiv"));
    QDateTime inicio = start;
    calls::GetVdAtiv(net, &m_form, E, F, C, N, D, inicio, target);
    QCOMPARE(inicio, adjusted);
    QVERIFY(target.isEmpty());
}

void TestCalls::refOfTheWrongType() {
    ScriptedServer server;
    // Position 0 is a date, and this text cannot be one. The call has to fail rather than hand the
    // caller a null date, which would look like a cleared filter.
    server.answer(QStringLiteral("GetServPres"), rows(1)).ref(0, QStringLiteral("não é data"));
    TNetConnection net;
    RecordSet target(QStringLiteral("cdsServPres"));
    Filter f;
    QVERIFY_THROWS_EXCEPTION(Error, calls::GetServPres(net, &m_form, f.ini, f.fin, f.empresa, f.todasEmp,
                                                       f.funcionario, f.todosFunc, target));
}

void TestCalls::projectCheckLoadsBothItems() {
    ScriptedServer server;
    // The answer is an array of two packets: item 0 goes to the project set, item 1 to the
    // baselines. With 1 and 4 rows, swapped items would show in the counts.
    server.answer(QStringLiteral("GetVdProjeto"),
                  {rows(1, QStringLiteral("P")), rows(4, QStringLiteral("B"))});
    TNetConnection net;
    RecordSet projeto(QStringLiteral("cdsVdProjeto"));
    RecordSet baselines(QStringLiteral("cdsPesqBaseline"));
    BusyProbe probe;
    calls::GetVdProjeto(net, &m_form, J, C, F, projeto, baselines);
    QCOMPARE(server.lastCall().args, QVariantList({J, C, F}));
    QCOMPARE(projeto.recordCount(), 1);
    QCOMPARE(projeto.field(QStringLiteral("CODIGO")).asString(), QStringLiteral("P0"));
    QCOMPARE(baselines.recordCount(), 4);
    // Both sets are filled by one request, so there is a single busy period.
    QCOMPARE(probe.kinds(), QList<int>({BusyReading}));
    QCOMPARE(probe.offCount(), 1);
}

void TestCalls::baselineSearchLoadsItemZeroOnly() {
    ScriptedServer server;
    server.answer(QStringLiteral("GetVdProjeto"),
                  {rows(1, QStringLiteral("P")), rows(4, QStringLiteral("B"))});
    // The list type is spelled out so that a single packet is still sent as an array; bare braces
    // around it could also be taken for the packet itself.
    server.answer(QStringLiteral("GetVdProjeto"), QList<DataPacket>{rows(2, QStringLiteral("Q"))});
    TNetConnection net;
    RecordSet projeto(QStringLiteral("cdsVdProjeto"));
    // Without a set for the baselines the second item is passed over: the first answer has two
    // items, the next one only one, and both load.
    calls::GetVdProjeto(net, &m_form, J, C, F, projeto);
    QCOMPARE(projeto.recordCount(), 1);
    calls::GetVdProjeto(net, &m_form, J, C, F, projeto);
    QCOMPARE(projeto.recordCount(), 2);
}

void TestCalls::projectCheckNeedsTwoItems() {
    ScriptedServer server;
    server.answer(QStringLiteral("GetVdProjeto"), QList<DataPacket>{rows(1, QStringLiteral("P"))});
    server.answer(QStringLiteral("GetVdProjeto"), rows(1, QStringLiteral("P"))); // not an array
    TNetConnection net;
    RecordSet projeto(QStringLiteral("cdsVdProjeto"));
    RecordSet baselines(QStringLiteral("cdsPesqBaseline"));
    BusyProbe probe;
    // Gets the array with one item. Its item 0 could be loaded, but the missing item 1 has to be
    // noticed before that, or the project set would change without its baselines.
    QVERIFY_THROWS_EXCEPTION(Error, calls::GetVdProjeto(net, &m_form, J, C, F, projeto, baselines));
    // Gets the bare packet, which is refused although this form of the call needs just one: the
    // answer has to be an array.
    QVERIFY_THROWS_EXCEPTION(Error, calls::GetVdProjeto(net, &m_form, J, C, F, projeto));
    QVERIFY(!projeto.isActive()); // nothing loaded from a rejected answer
    QVERIFY(!baselines.isActive());
    QCOMPARE(probe.onCount(), 2);
    QCOMPARE(probe.offCount(), 2);
}

// An item of -1 means that the result itself is the packet; from 0 on it is an index into an array
// of packets. The two forms do not stand in for each other.
void TestCalls::loadResultTakesThePacketItNames_data() {
    QTest::addColumn<QCborValue>("result");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("loadedRows"); // 0: refused
    // The different row counts tell which item was loaded: from the array of both, item 0 gives 2
    // rows and item 1 gives 3.
    const QCborValue two(rows(2).bytes());
    const QCborValue three(rows(3).bytes());
    QTest::newRow("packet") << two << -1 << 2;
    QTest::newRow("first item") << QCborValue(QCborArray{two, three}) << 0 << 2;
    QTest::newRow("second item") << QCborValue(QCborArray{two, three}) << 1 << 3;
    QTest::newRow("null") << QCborValue(nullptr) << -1 << 0;
    QTest::newRow("text") << QCborValue(QStringLiteral("P0")) << -1 << 0;
    QTest::newRow("array for a packet") << QCborValue(QCborArray{two}) << -1 << 0;
    // An array of one has index 0 only, so item 1 has to be refused, not read as an empty packet.
    QTest::newRow("item past the end") << QCborValue(QCborArray{two}) << 1 << 0;
    QTest::newRow("item of a packet") << two << 0 << 0;
    // Item 0 is a good packet here, but the item asked for is the number 5.
    QTest::newRow("item that is no packet") << QCborValue(QCborArray{two, 5}) << 1 << 0;
    QTest::newRow("bytes that are no packet") << QCborValue(QByteArray("\xff\x00", 2)) << -1 << 0;
    // Starts like a good packet and lacks its last three bytes, so a check of the beginning alone
    // would let it through.
    QTest::newRow("packet cut short") << QCborValue(rows(2).bytes().chopped(3)) << -1 << 0;
}

void TestCalls::loadResultTakesThePacketItNames() {
    QFETCH(QCborValue, result);
    QFETCH(int, item);
    QFETCH(int, loadedRows);
    RecordSet target(QStringLiteral("cdsServPres"));
    // Fills the set with the row K0 first, so that each case starts from an open set with known
    // contents.
    calls::loadResult(QCborValue(rows(1, QStringLiteral("K")).bytes()), target);
    if (loadedRows == 0) {
        QVERIFY_THROWS_EXCEPTION(Error, calls::loadResult(result, target, item));
        QCOMPARE(target.recordCount(), 1); // the set keeps what it had
        QCOMPARE(target.field(QStringLiteral("CODIGO")).asString(), QStringLiteral("K0"));
        return;
    }
    calls::loadResult(std::move(result), target, item); // handed over whole, as the envelope does
    // The new rows replace K0 and are not added to it: a packet of two leaves 2 rows, not 3.
    QCOMPARE(target.recordCount(), loadedRows);
    QCOMPARE(target.field(QStringLiteral("CODIGO")).asString(), QStringLiteral("R0"));
}

void TestCalls::severalCallsInOneEnvelope() {
    ScriptedServer server;
    server.answer(QStringLiteral("GetAtivProj"), rows(2));
    server.answer(QStringLiteral("GetAtivCSA"), rows(3));
    TNetConnection net;
    RecordSet ativProj(QStringLiteral("cdsAtivProj"));
    RecordSet ativCSA(QStringLiteral("cdsAtivCSA"));
    BusyProbe probe;
    // Each call would turn the indicator on and off by itself. Inside the envelope they share one
    // busy period, which ends with the block.
    calls::inEnvelope(&m_form, BusyReading, [&] {
        calls::GetAtivProj(net, &m_form, F, J, B, limit, ativProj);
        calls::GetAtivCSA(net, &m_form, E, D, F, C, N, ativCSA);
        // Both calls are over at this point, yet the indicator must stay on until the block is
        // left.
        QVERIFY(BusyIndicator::isOn());
    });
    QCOMPARE(server.methodNames(), QStringList({"GetAtivProj", "GetAtivCSA"}));
    QCOMPARE(ativProj.recordCount(), 2);
    QCOMPARE(ativCSA.recordCount(), 3);
    // Without the envelope these counts would be 2, one for each call.
    QCOMPARE(probe.onCount(), 1);
    QCOMPARE(probe.offCount(), 1);
}

void TestCalls::envelopeIsOffWhenTheBlockFails() {
    ScriptedServer server;
    server.answer(QStringLiteral("GetAtivProj"), rows(2));
    server.fail(QStringLiteral("GetAtivCSA"), QStringLiteral("Servidor ocupado."));
    TNetConnection net;
    RecordSet ativProj(QStringLiteral("cdsAtivProj"));
    RecordSet ativCSA(QStringLiteral("cdsAtivCSA"));
    BusyProbe probe;
    // Stays false if the error leaves the block at the second call; an error held back until the
    // end would set it.
    bool reachedEnd = false;
    try {
        // The error has to pass through the envelope with its message unchanged, after the
        // envelope has turned the indicator off.
        calls::inEnvelope(&m_form, BusyReading, [&] {
            calls::GetAtivProj(net, &m_form, F, J, B, limit, ativProj);
            calls::GetAtivCSA(net, &m_form, E, D, F, C, N, ativCSA);
            reachedEnd = true;
        });
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("Servidor ocupado."));
    }
    QVERIFY(!reachedEnd);
    // The envelope groups the busy display and undoes nothing, so callers have to expect that some
    // sets are new and others are not.
    QCOMPARE(ativProj.recordCount(), 2); // loaded before the failure
    QVERIFY(!BusyIndicator::isOn());
    QCOMPARE(probe.onCount(), 1);
    QCOMPARE(probe.offCount(), 1);
}

// Runs on a QCoreApplication, so the tests need no display; the form they pass is no widget.
QTEST_GUILESS_MAIN(TestCalls)
#include "tst_calls.moc"
