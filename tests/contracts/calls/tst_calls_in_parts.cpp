#include "csa/contracts/calls.h"
#include "csa/data/errors.h"
#include "csa/lib/load_progress.h"
#include "csa/net/tnetconnection.h"
#include "loopback_server.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>

using namespace csa;

namespace {

const FieldDefs codeLayout = {stringField(QStringLiteral("CODIGO"), 10)};
const FieldDefs otherLayout = {stringField(QStringLiteral("OUTRO"), 10)};

QByteArray packetOf(const QStringList& codes, const FieldDefs& layout = codeLayout) {
    QList<QVariantList> values;
    for (const QString& code : codes)
        values << QVariantList{code};
    return DataPacket::fromRows(layout, values).bytes();
}

// What a server sends for a list: parts ahead of the reply, then the last packet or a failure.
struct ListScript {
    QByteArrayList parts;
    QByteArray last;
    bool failAtEnd = false;
};

QStringList codesOf(RecordSet& set) {
    QStringList codes;
    for (set.first(); !set.eof(); set.next())
        codes << set.field(QStringLiteral("CODIGO")).asString();
    return codes;
}

// The codes a set's views show, read as a grid reads them.
QString codesShown(const RecordSet& set) {
    QStringList codes;
    for (int row = 0; set.isActive() && row < set.recordCount(); ++row)
        codes << set.valueAt(row, 0).toString();
    return codes.join(QLatin1Char(','));
}

// How a test stops a long list: not at all, Cancel when a part showed, Cancel while the next part is
// awaited, the server failing after its parts.
enum class Stop { None, CancelAtPart, CancelWhileWaiting, ServerFails };

// The progress of a load as the test sees it: what the set showed at each part; cancels as told.
class ProgressProbe : public LoadProgress {
public:
    ProgressProbe(const RecordSet& set, QStringList& seen, Stop stop)
        : m_set(set)
        , m_seen(seen)
        , m_stop(stop) {}

    void advance(qint64 rows) override {
        m_seen << QStringLiteral("%1:%2").arg(rows).arg(codesShown(m_set));
        if (m_stop == Stop::CancelAtPart && m_seen.size() == 2)
            throw Abort();
    }
    void wait() override {
        if (m_stop == Stop::CancelWhileWaiting)
            throw Abort();
    }

private:
    const RecordSet& m_set;
    QStringList& m_seen;
    Stop m_stop;
};

// A progress that lets events through at each step, as a window that paints does; its first wait lets the
// server send the rest and runs the events while the rest arrives.
class EventsProgress : public LoadProgress {
public:
    explicit EventsProgress(QSemaphore& rest)
        : m_rest(rest) {}

    void advance(qint64) override { QCoreApplication::processEvents(); }
    void wait() override {
        if (m_released)
            return;
        m_released = true;
        m_rest.release();
        const QDeadlineTimer arriving(300);
        while (!arriving.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private:
    QSemaphore& m_rest;
    bool m_released = false;
};

// The list a set holds before the load under test: the one CSA "OLD", from the method "Old".
void addOldList(LoopbackServer& loop) {
    loop.add(QStringLiteral("Old"),
             [](CallContext&, QCborArray&) { return QCborValue(packetOf({QStringLiteral("OLD")})); });
}

void loadOldList(TNetConnection& net, RecordSet& set) {
    QCborArray none;
    calls::invokeInto(net, nullptr, QStringLiteral("Old"), none, set);
}

} // namespace

Q_DECLARE_METATYPE(Stop)

class TstCallsInParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setLoadProgressFactory({}); }

    void rowsShowWhileTheListArrives_data() {
        QTest::addColumn<Stop>("stop");
        QTest::addColumn<QStringList>("seen");  // at each part: rows in so far and the codes shown
        QTest::addColumn<QString>("afterOpen"); // what the after-open step saw; empty: it did not run
        QTest::addColumn<QString>("loaded");    // the codes of the set once the call is over
        const QStringList firstTwo{QStringLiteral("2:A1,A2"), QStringLiteral("4:A1,A2,B1,B2")};
        QTest::newRow("complete") << Stop::None << firstTwo << QStringLiteral("A1,A2,B1,B2,C1")
                                  << QStringLiteral("A1,A2,B1,B2,C1");
        QTest::newRow("cancelled at a part")
            << Stop::CancelAtPart << firstTwo << QString() << QStringLiteral("OLD");
        QTest::newRow("cancelled while waiting")
            << Stop::CancelWhileWaiting << QStringList{QStringLiteral("2:A1,A2")} << QString()
            << QStringLiteral("OLD");
        QTest::newRow("server fails after parts")
            << Stop::ServerFails << firstTwo << QString() << QStringLiteral("OLD");
    }
    // With a progress installed the rows in so far show from the first part on; the list opens once,
    // after the last part; a cancel or a failure leaves the previous list, and the next call reconnects.
    // A list sent whole shows no progress.
    void rowsShowWhileTheListArrives() {
        QFETCH(Stop, stop);
        QFETCH(QStringList, seen);
        QFETCH(QString, afterOpen);
        QFETCH(QString, loaded);
        QSemaphore secondPart; // the server holds its second part until the client is gone
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), [&](CallContext& ctx, QCborArray&) {
            ctx.sendPart(packetOf({QStringLiteral("A1"), QStringLiteral("A2")}));
            if (stop == Stop::CancelWhileWaiting)
                secondPart.tryAcquire(1, 10000);
            ctx.sendPart(packetOf({QStringLiteral("B1"), QStringLiteral("B2")}));
            if (stop == Stop::ServerFails)
                throw Error(QStringLiteral("Falha no meio da lista."), QStringLiteral("db_error"));
            return QCborValue(packetOf({QStringLiteral("C1")}));
        });
        addOldList(loop);
        loop.startSignedOn();

        TNetConnection net;
        RecordSet set(QStringLiteral("cdsLista"), codeLayout);
        QCborArray none;
        loadOldList(net, set);
        QStringList opened;
        set.afterOpen = [&opened](RecordSet& list) { opened << codesShown(list); };
        QStringList progressSeen;
        bool progressMade = false;
        setLoadProgressFactory([&](QObject*) {
            progressMade = true;
            return std::make_unique<ProgressProbe>(set, progressSeen, stop);
        });

        try {
            calls::invokeInto(net, nullptr, QStringLiteral("List"), none, set);
            QVERIFY(stop == Stop::None);
        } catch (const Abort&) {
            QVERIFY(stop == Stop::CancelAtPart || stop == Stop::CancelWhileWaiting);
        } catch (const Error& failure) {
            QCOMPARE(stop, Stop::ServerFails);
            QCOMPARE(failure.message(), QStringLiteral("Falha no meio da lista."));
        }
        secondPart.release();
        QCOMPARE(progressSeen, seen);
        QCOMPARE(opened, afterOpen.isEmpty() ? QStringList() : QStringList{afterOpen});
        QCOMPARE(codesShown(set), loaded);

        // The connection works again; a list sent whole loads at once, with no progress.
        progressMade = false;
        opened.clear();
        loadOldList(net, set);
        QCOMPARE(opened, QStringList{QStringLiteral("OLD")});
        QVERIFY(!progressMade);
    }

    // Bytes that the events run between parts have read already are not waited for again.
    void restArrivingWhileEventsRunIsRead() {
        QSemaphore rest;
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), [&](CallContext& ctx, QCborArray&) {
            ctx.sendPart(packetOf({QStringLiteral("A1")}));
            rest.tryAcquire(1, 10000);
            ctx.sendPart(packetOf({QStringLiteral("B1")}));
            return QCborValue(packetOf({QStringLiteral("C1")}));
        });
        loop.startSignedOn();
        TNetConnection net;
        net.setTimeoutMs(5000); // what is left unread would end in a time-out
        RecordSet set(QStringLiteral("cdsLista"), codeLayout);
        setLoadProgressFactory([&](QObject*) { return std::make_unique<EventsProgress>(rest); });
        QCborArray none;
        calls::invokeInto(net, nullptr, QStringLiteral("List"), none, set);
        QCOMPARE(codesShown(set), QStringLiteral("A1,B1,C1"));
    }

    void listLoadsWhenEveryPartIsIn_data() {
        QTest::addColumn<QByteArrayList>("parts");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<bool>("failAtEnd");
        QTest::addColumn<QStringList>("loaded"); // empty: the set keeps its rows
        QTest::addColumn<QString>("error");
        const QByteArrayList twoParts{packetOf({QStringLiteral("A1"), QStringLiteral("A2")}),
                                      packetOf({QStringLiteral("B1"), QStringLiteral("B2")})};
        QTest::newRow("parts, then the last in the reply")
            << twoParts << packetOf({QStringLiteral("C1")}) << false
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                           QStringLiteral("B2"), QStringLiteral("C1")}
            << QString();
        QTest::newRow("whole in the reply")
            << QByteArrayList{} << packetOf({QStringLiteral("W1"), QStringLiteral("W2")}) << false
            << QStringList{QStringLiteral("W1"), QStringLiteral("W2")} << QString();
        QTest::newRow("failure after parts")
            << twoParts << QByteArray() << true << QStringList{} << QStringLiteral("Falha no meio da lista.");
        QTest::newRow("malformed part")
            << QByteArrayList{twoParts[0], QByteArray("\xff\x01", 2)} << packetOf({QStringLiteral("C1")})
            << false << QStringList{} << QString();
        QTest::newRow("part with other fields")
            << QByteArrayList{twoParts[0], packetOf({QStringLiteral("X")}, otherLayout)}
            << packetOf({QStringLiteral("C1")}) << false << QStringList{} << QString();
        QTest::newRow("last with other fields") << twoParts << packetOf({QStringLiteral("X")}, otherLayout)
                                                << false << QStringList{} << QString();
    }
    void listLoadsWhenEveryPartIsIn() {
        QFETCH(QByteArrayList, parts);
        QFETCH(QByteArray, last);
        QFETCH(bool, failAtEnd);
        QFETCH(QStringList, loaded);
        QFETCH(QString, error);
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), [&](CallContext& ctx, QCborArray&) {
            for (const QByteArray& part : parts)
                ctx.sendPart(part);
            if (failAtEnd)
                throw Error(QStringLiteral("Falha no meio da lista."), QStringLiteral("db_error"));
            return QCborValue(last);
        });
        addOldList(loop);
        loop.startSignedOn();

        TNetConnection net;
        RecordSet set(QStringLiteral("cdsLista"), codeLayout);
        QCborArray none;
        loadOldList(net, set);
        int opened = 0;
        set.afterOpen = [&opened](RecordSet&) { ++opened; };

        if (!loaded.isEmpty()) {
            calls::invokeInto(net, nullptr, QStringLiteral("List"), none, set);
            QCOMPARE(codesOf(set), loaded);
            QCOMPARE(opened, 1);
            return;
        }
        try {
            calls::invokeInto(net, nullptr, QStringLiteral("List"), none, set);
            QFAIL("the list should have failed");
        } catch (const Error& failure) {
            if (!error.isEmpty())
                QCOMPARE(failure.message(), error);
        }
        QCOMPARE(opened, 0);
        QCOMPARE(codesOf(set), QStringList{QStringLiteral("OLD")});
        loadOldList(net, set); // the connection is usable again
        QCOMPARE(opened, 1);
    }
};

QTEST_GUILESS_MAIN(TstCallsInParts)
#include "tst_calls_in_parts.moc"
