#include "csa/contracts/calls.h"
#include "csa/data/errors.h"
#include "csa/net/tnetconnection.h"
#include "loopback_server.h"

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

} // namespace

class TstCallsInParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        loop.add(QStringLiteral("Old"),
                 [](CallContext&, QCborArray&) { return QCborValue(packetOf({QStringLiteral("OLD")})); });
        loop.startSignedOn();

        TNetConnection net;
        RecordSet set(QStringLiteral("cdsLista"), codeLayout);
        QCborArray none;
        calls::invokeInto(net, nullptr, QStringLiteral("Old"), none, set);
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
        calls::invokeInto(net, nullptr, QStringLiteral("Old"), none, set); // the connection is usable again
        QCOMPARE(opened, 1);
    }
};

QTEST_GUILESS_MAIN(TstCallsInParts)
#include "tst_calls_in_parts.moc"
