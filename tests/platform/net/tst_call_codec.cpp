/*
 * Checks the encoding of calls between client and server at three levels: single argument values,
 * whole requests and replies, and the partial results sent ahead of a reply. Most round trips go
 * through real frame bytes and a FrameReader, so the framing is tested along with the codec. The
 * refusal tests pass damaged values straight to the decoders and expect a csa::Error. No socket or
 * server is involved.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/net/call_codec.h"
#include "csa/net/frame.h"

#include <QCborMap>
#include <QPoint>
#include <QTest>
#include <QtEndian>
#include <limits>

namespace {

// Through the wire and back: argument encoding, request map, frame, and the reverse.
QVariant overTheWire(const QVariant& value) {
    // The module and method are only there to make a complete request; the value under test is the
    // single argument.
    csa::CallRequest request;
    request.id = 7;
    request.module = QStringLiteral("KOV01500.rdmContServAss");
    request.method = QStringLiteral("GetServPres");
    request.args.append(csa::encodeArgument(value));
    csa::FrameReader reader;
    reader.append(csa::requestFrame(request));
    // value() throws if the reader does not yet hold a whole item, so a wrong length in the frame
    // fails the test here.
    const csa::CallRequest received = csa::decodeRequest(reader.next().value());
    return csa::decodeArgument(received.args.at(0));
}

// Returns an empty code when decoding succeeds, so a value accepted by mistake fails the
// comparison with the expected code.
QString decodeErrorCode(const QCborValue& value) {
    try {
        csa::decodeArgument(value);
    } catch (const csa::Error& error) {
        return error.code();
    }
    return {};
}

// An item as the frame reader reads it from its CBOR bytes.
QCborValue frameItem(const QByteArray& cbor) {
    // A frame is a four-byte big-endian length followed by that many bytes of CBOR; the length
    // does not count itself. Twelve bytes of CBOR get the header 00 00 00 0C.
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(cbor.size()), frame.data());
    csa::FrameReader reader;
    frame += cbor;
    reader.append(frame);
    return reader.next().value();
}

QCborValue wallTag(const QCborValue& inside) {
    return QCborValue(QCborTag(csa::kWallClockTag), inside);
}

// A reply with all its keys and acceptable values. The malformed rows start from it and spoil one
// thing, so the refusal can only come from that.
QCborMap validReply() {
    QCborMap map;
    map.insert(QStringLiteral("id"), 3);
    map.insert(QStringLiteral("ok"), true);
    map.insert(QStringLiteral("result"), nullptr);
    map.insert(QStringLiteral("refs"), QCborArray());
    map.insert(QStringLiteral("error"), nullptr);
    return map;
}

} // namespace

class TstCallCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void argumentRoundTrip_data() {
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QVariant>("received");
        // For values that must come back exactly as sent, in type as well as content.
        const auto same = [](const char* name, const QVariant& value) {
            QTest::newRow(name) << value << value;
        };
        same("empty text", QVariant(QString()));
        same("non-ASCII text", QVariant(QStringLiteral("Ação não-conforme — 日本語 🙂")));
        same("text with NUL", QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
        same("integer", QVariant(qint64(42)));
        // The two ends of qint64, where a detour through double would lose digits.
        same("smallest integer", QVariant(std::numeric_limits<qint64>::min()));
        same("largest integer", QVariant(std::numeric_limits<qint64>::max()));
        same("double", QVariant(-1234.5678));
        same("true", QVariant(true));
        // The length is given because the bytes contain zeros; without it the array would end at
        // the first one and be empty.
        same("bytes with zeros", QVariant(QByteArray("\0\x01\xff\0", 4)));
        same("empty bytes", QVariant(QByteArray()));
        same("date-time with ms", QVariant(csa::wallClock(QDate(2024, 2, 29), QTime(23, 59, 59, 999))));
        same("date before 1970", QVariant(csa::wallClock(QDate(1899, 12, 30), QTime(6, 0))));
        // The first and last days that must pass. One day beyond the last is among the refused
        // values below.
        same("first calendar day", QVariant(csa::wallClock(QDate(1, 1, 1))));
        same("last calendar day", QVariant(csa::wallClock(QDate(9999, 12, 31), QTime(23, 59, 59, 999))));
        // Midnight of the 2018 DST start does not exist in America/Sao_Paulo: a wall-clock value keeps it.
        same("midnight in a DST gap", QVariant(csa::wallClock(QDate(2018, 11, 4))));
        // Integers have one form on the wire, so the narrower type is not restored: an int comes
        // back as qint64.
        QTest::newRow("int widens to qint64") << QVariant(int(-5)) << QVariant(qint64(-5));
        // 4000000000 is above the int limit of 2147483647, so passing through int would turn it
        // negative.
        QTest::newRow("uint widens to qint64") << QVariant(uint(4000000000u)) << QVariant(qint64(4000000000));
        // 0.5 is exact in both float and double, so the comparison needs no tolerance.
        QTest::newRow("float widens to double") << QVariant(0.5f) << QVariant(0.5);
        QTest::newRow("null variant") << QVariant() << QVariant();
        // A null date-time loses its type and arrives as a plain null.
        QTest::newRow("null date-time") << QVariant(QDateTime()) << QVariant();
        // The reading of the clock is what travels: 08:30 stays 08:30 whatever the zone of the
        // machine that runs the test.
        QTest::newRow("local date-time keeps its wall clock")
            << QVariant(QDateTime(QDate(2023, 7, 1), QTime(8, 30), Qt::LocalTime))
            << QVariant(csa::wallClock(QDate(2023, 7, 1), QTime(8, 30)));
    }
    void argumentRoundTrip() {
        QFETCH(QVariant, sent);
        QFETCH(QVariant, received);
        const QVariant back = overTheWire(sent);
        // Types are compared first because QVariant treats numbers of different types as equal:
        // int -5 equals qint64 -5, and a missing widening would go unnoticed.
        QCOMPARE(back.metaType(), received.metaType());
        QCOMPARE(back, received);
    }

    void dateTimeTravelsAsTaggedWallClockMs() {
        const QDateTime value = csa::wallClock(QDate(1970, 1, 2), QTime(0, 0, 1));
        const QCborValue encoded = csa::encodeArgument(value);
        // One day is 86,400,000 ms and one second 1,000 ms, counted from the start of 1970:
        // 86,401,000 together, inside the wall-clock tag.
        QCOMPARE(encoded, wallTag(QCborValue(86'401'000)));
        QVERIFY(csa::encodeArgument(QDateTime()).isNull());
    }

    // Values that must be refused by the sender, before anything is written to a frame.
    void typesWithoutWireFormRefused_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("point") << QVariant(QPoint(1, 2));
        QTest::newRow("list") << QVariant(QVariantList{1, 2});
        QTest::newRow("date without time") << QVariant(QDate(2024, 1, 1));
        QTest::newRow("date after year 9999") << QVariant(csa::wallClock(QDate(10000, 1, 1)));
        // 2^64 - 1 has no place in qint64; a plain cast would send it as -1.
        QTest::newRow("unsigned beyond qint64") << QVariant(std::numeric_limits<quint64>::max());
    }
    void typesWithoutWireFormRefused() {
        QFETCH(QVariant, value);
        try {
            csa::encodeArgument(value);
            QFAIL("no exception");
        } catch (const csa::Error& error) {
            QCOMPARE(error.code(), QString::fromLatin1(csa::kBadArgument));
        }
    }

    // Well-formed CBOR that is no argument value. Tags other than the wall-clock one are refused,
    // even the standard one for times, and the wall-clock tag must hold an integer within the
    // calendar's range.
    void foreignValuesRefusedOnDecode_data() {
        QTest::addColumn<QCborValue>("value");
        QTest::newRow("map") << QCborValue(QCborMap{{1, 2}});
        QTest::newRow("array") << QCborValue(QCborArray{1});
        QTest::newRow("foreign tag") << QCborValue(QCborTag(40101), QCborValue(1));
        QTest::newRow("standard epoch tag") << QCborValue(QCborKnownTags::UnixTime_t, QCborValue(0));
        QTest::newRow("wall-clock tag around text") << wallTag(QCborValue(QStringLiteral("2024-01-01")));
        QTest::newRow("wall-clock tag around double") << wallTag(QCborValue(1.5));
        // Both limits of qint64 fit the integer but lie far outside the years a date-time may
        // have.
        QTest::newRow("wall-clock ms beyond any date")
            << wallTag(QCborValue(std::numeric_limits<qint64>::max()));
        QTest::newRow("wall-clock ms before any date")
            << wallTag(QCborValue(std::numeric_limits<qint64>::min()));
        QTest::newRow("simple type") << QCborValue(QCborSimpleType(99));
        // Undefined is distinct from null in CBOR: null is an accepted argument and undefined is
        // not.
        QTest::newRow("undefined") << QCborValue();
        // This integer is below the qint64 range, so it cannot be built from a C++ integer like
        // the others and has to be read from bytes.
        QTest::newRow("wall-clock tag around -2^64 (read from a frame)")
            << frameItem(QByteArray::fromHex("d99ca43bffffffffffffffff"));
    }
    void foreignValuesRefusedOnDecode() {
        QFETCH(QCborValue, value);
        QCOMPARE(decodeErrorCode(value), QString::fromLatin1(csa::kBadArgument));
    }

    void replyRoundTrip_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QCborValue>("result");
        QTest::newRow("packet") << true << QCborValue(QByteArray("packet bytes"));
        QTest::newRow("array of packets") << true << QCborValue(QCborArray{QByteArray("a"), QByteArray("b")});
        QTest::newRow("null") << true << QCborValue(nullptr);
        QTest::newRow("refusal") << false << QCborValue(nullptr);
    }
    void replyRoundTrip() {
        QFETCH(bool, ok);
        QFETCH(QCborValue, result);
        csa::CallReply reply;
        reply.id = 99;
        reply.ok = ok;
        reply.result = result;
        // The second argument is a null date-time, so the list also shows that nulls keep their
        // position.
        reply.refs = csa::encodeArguments({QStringLiteral("ref"), QDateTime()});
        // Error texts are set only for a refusal; for a good reply the test expects both to come
        // back as empty as they went out.
        if (!ok) {
            reply.errorCode = QStringLiteral("not_signed_on");
            reply.errorMessage = QStringLiteral("Sessão não iniciada.");
        }
        csa::FrameReader reader;
        reader.append(csa::replyFrame(reply));
        const csa::CallReply back = csa::decodeReply(reader.next().value());
        QCOMPARE(back.id, reply.id);
        QCOMPARE(back.ok, ok);
        QCOMPARE(back.result, result);
        QCOMPARE(back.refs, reply.refs);
        QCOMPARE(back.errorCode, reply.errorCode);
        QCOMPARE(back.errorMessage, reply.errorMessage);
    }

    // Each row damages a reply and a request together, not always in the same way; where they
    // differ, the row name gives both, the reply first.
    void malformedMessagesRefused_data() {
        QTest::addColumn<QCborValue>("reply");
        QTest::addColumn<QCborValue>("request");
        // The map is taken by value, so the change stays in the copy and the shared base serves
        // the next row intact.
        const auto without = [](QCborMap map, const char* key) {
            map.remove(QString::fromLatin1(key));
            return QCborValue(map);
        };
        const auto with = [](QCborMap map, const char* key, const QCborValue& value) {
            map.insert(QString::fromLatin1(key), value);
            return QCborValue(map);
        };
        QCborMap request;
        request.insert(QStringLiteral("id"), 1);
        request.insert(QStringLiteral("module"), QStringLiteral("M"));
        request.insert(QStringLiteral("method"), QStringLiteral("F"));
        request.insert(QStringLiteral("args"), QCborArray());
        const QCborMap reply = validReply();
        QTest::newRow("not a map") << QCborValue(QCborArray{1}) << QCborValue(QStringLiteral("x"));
        QTest::newRow("no id") << without(reply, "id") << without(request, "id");
        QTest::newRow("text id") << with(reply, "id", QStringLiteral("1"))
                                 << with(request, "id", QStringLiteral("1"));
        QTest::newRow("args or refs not an array")
            << with(reply, "refs", 1) << with(request, "args", QCborMap());
        QTest::newRow("ok or method missing") << without(reply, "ok") << without(request, "method");
        QTest::newRow("result a map / module a number")
            << with(reply, "result", QCborMap()) << with(request, "module", 5);
        QTest::newRow("result an array of texts / no module")
            << with(reply, "result", QCborArray{QStringLiteral("x")}) << without(request, "module");
        // With ok true a null error is correct, as in validReply; it becomes a fault only once ok
        // is false.
        QTest::newRow("refusal without error / args missing")
            << with(with(reply, "ok", false).toMap(), "error", nullptr) << without(request, "args");
        QTest::newRow("part not a packet / parts not a flag")
            << with(reply, "part", QStringLiteral("rows")) << with(request, "parts", 1);
    }
    // A refusal names the request when its id can be read.
    void idOfWhatShouldHaveBeenARequest_data() {
        QTest::addColumn<QCborValue>("item");
        QTest::addColumn<qint64>("id");
        // The request is unusable without its arguments, but the id can still be read and
        // returned. Where it cannot, the result is 0.
        QTest::newRow("request without args")
            << QCborValue(QCborMap{{QStringLiteral("id"), 41}}) << qint64(41);
        QTest::newRow("text id") << QCborValue(QCborMap{{QStringLiteral("id"), QStringLiteral("41")}})
                                 << qint64(0);
        QTest::newRow("not a map") << QCborValue(QCborArray{41}) << qint64(0);
    }
    void idOfWhatShouldHaveBeenARequest() {
        QFETCH(QCborValue, item);
        QFETCH(qint64, id);
        QCOMPARE(csa::requestIdOf(item), id);
    }

    void malformedMessagesRefused() {
        QFETCH(QCborValue, reply);
        QFETCH(QCborValue, request);
        // Follows the order a receiver needs: first ask whether the item is a part, and decode it
        // as a reply only if not. A damaged part has to throw from decodePart itself.
        QVERIFY_THROWS_EXCEPTION(csa::Error, {
            if (!csa::decodePart(reply))
                csa::decodeReply(reply);
        });
        QVERIFY_THROWS_EXCEPTION(csa::Error, csa::decodeRequest(request));
    }

    void requestForPartsTravelsAsAFlag_data() {
        QTest::addColumn<bool>("inParts");
        QTest::newRow("in parts") << true;
        QTest::newRow("whole") << false;
    }
    void requestForPartsTravelsAsAFlag() {
        QFETCH(bool, inParts);
        csa::CallRequest request;
        request.id = 3;
        request.module = QStringLiteral("M");
        request.method = QStringLiteral("GetServPres");
        request.inParts = inParts;
        // Set in both rows to show that the callback stays on the client: only inParts decides
        // what is sent.
        request.onPart = [](QByteArray) {};
        csa::FrameReader reader;
        reader.append(csa::requestFrame(request));
        const QCborValue item = reader.next().value();
        // For a whole result the key is left out, not sent as false, and decoding takes its
        // absence as false.
        QCOMPARE(item.toMap().contains(QStringLiteral("parts")), inParts);
        QCOMPARE(csa::decodeRequest(item).inParts, inParts);
    }

    void partsAreTellableFromReplies() {
        csa::FrameReader reader;
        // Large enough to need a four-byte length in CBOR, since 300000 is above 65535.
        const QByteArray rows(300000, 'p');
        reader.append(csa::partFrame(9, rows));
        const std::optional<csa::ResultPart> part = csa::decodePart(reader.next().value());
        QVERIFY(part);
        QCOMPARE(part->id, 9);
        QCOMPARE(part->packet, rows);
        // An ordinary reply, or an item that is not even a map, gives no part and no exception, so
        // the caller can go on to decodeReply.
        QVERIFY(!csa::decodePart(QCborValue(validReply())));
        QVERIFY(!csa::decodePart(QCborValue(QStringLiteral("not a map"))));
    }
};

QTEST_GUILESS_MAIN(TstCallCodec)
#include "tst_call_codec.moc"
