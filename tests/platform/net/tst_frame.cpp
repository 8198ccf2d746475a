/*
 * Checks how CBOR items are framed for a byte stream: csa::encodeFrame puts a four-byte big-endian
 * length before each item, and FrameReader turns appended bytes back into items. Tests feed the
 * reader through append() or readFrom() and then call next(), which gives an item, gives nothing
 * while a frame is incomplete, or throws a csa::Error. Frames built by hand carry payloads that
 * the encoder would not produce, to test the refusals and Qt's handling of very large negative
 * integers.
 */
#include "csa/data/errors.h"
#include "csa/net/frame.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QTest>
#include <QtEndian>
#include <limits>

using csa::FrameReader;

namespace {

// The bytes can start uninitialised because qToBigEndian writes all four; a length of 2 gives 00
// 00 00 02.
QByteArray header(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Adds a correct length to any payload without looking at it, so malformed CBOR reaches the
// decoder as a complete frame.
QByteArray rawFrame(const QByteArray& payload) {
    return header(quint32(payload.size())) + payload;
}

// Size and content vary with `n`: the byte string has 37 * n bytes, from 0 for n = 0 to 148 for n
// = 4. A lost, swapped or shifted frame therefore shows in the comparison. The text holds
// non-ASCII letters to cover UTF-8.
QCborValue sampleItem(int n) {
    QCborMap map;
    map.insert(QStringLiteral("n"), n);
    map.insert(QStringLiteral("texto"), QStringLiteral("ação nº %1").arg(n));
    map.insert(QStringLiteral("bytes"), QByteArray(n * 37, char('a' + n % 26)));
    return map;
}

// Calls next() once and gives the code of the csa::Error it throws, or an empty string if it
// throws none, so a missing refusal fails the comparison.
QString errorCodeOf(FrameReader& reader) {
    try {
        reader.next();
    } catch (const csa::Error& error) {
        return error.code();
    }
    return {};
}

QCborValue readBack(const QByteArray& cbor) {
    FrameReader reader;
    reader.append(rawFrame(cbor));
    return reader.next().value();
}

} // namespace

class TstFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The CBOR integer -2^64 comes out as a double, as its neighbours beyond 64 bits do, never as the 0
    // that Qt's decoder makes of it; the same bytes inside a string stay as they are.
    void integerBeyond64BitsNeverReadAsZero_data() {
        QTest::addColumn<QByteArray>("cbor");
        QTest::addColumn<QCborValue>("item");
        const double minus2To64 = -18446744073709551616.0;
        // In CBOR, initial byte 3b announces a negative integer -1 - n with an eight-byte n. Here
        // n is 2^64 - 1, which gives -2^64, a value a double holds exactly.
        QTest::newRow("-2^64") << QByteArray::fromHex("3bffffffffffffffff") << QCborValue(minus2To64);
        // The value is -(2^64 - 1), which a double cannot hold; it rounds to -2^64, so this row
        // and the one above expect the same number.
        QTest::newRow("its neighbour")
            << QByteArray::fromHex("3bfffffffffffffffe") << QCborValue(-18446744073709551615.0);
        // n is 2^63 - 1 and the value -2^63, the lowest that fits in 64 bits, so it must not turn
        // into a double.
        QTest::newRow("-2^63 still an integer")
            << QByteArray::fromHex("3b7fffffffffffffff") << QCborValue(std::numeric_limits<qint64>::min());
        QTest::newRow("tagged") << QByteArray::fromHex("d99ca43bffffffffffffffff")
                                << QCborValue(QCborTag(40100), QCborValue(minus2To64));
        // The map key is the text ";", whose only byte is also 3b, directly before the integer's
        // own 3b. Finding the integer therefore takes a walk along the item structure, not just a
        // look at single bytes.
        QTest::newRow("in an array and a map")
            << QByteArray::fromHex("8301a1613b3bffffffffffffffff3bffffffffffffffff")
            << QCborValue(QCborArray{1, QCborMap{{QStringLiteral(";"), minus2To64}}, minus2To64});
        // 49 announces a byte string of nine bytes; what follows is content and must come out
        // unchanged.
        QTest::newRow("the same bytes in a byte string")
            << QByteArray::fromHex("493bffffffffffffffff")
            << QCborValue(QByteArray::fromHex("3bffffffffffffffff"));
    }
    void integerBeyond64BitsNeverReadAsZero() {
        QFETCH(QByteArray, cbor);
        QFETCH(QCborValue, item);
        QCOMPARE(readBack(cbor), item);
    }

    void headerIsBigEndianLength() {
        const QByteArray frame = csa::encodeFrame(QCborValue(QStringLiteral("x")));
        // The text "x" takes two bytes in CBOR, 61 78, so the header says 2: the length covers the
        // payload and not the header itself.
        QCOMPARE(frame.left(4), header(2));
        QCOMPARE(frame.mid(4), QCborValue(QStringLiteral("x")).toCbor());
    }

    void itemsSurviveAnySplit_data() {
        QTest::addColumn<int>("pieceBytes");
        // Pieces of 1 or 3 bytes are shorter than the four-byte header, so no header arrives
        // whole; 0 stands for the entire stream in one piece.
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("3 bytes, splitting headers") << 3;
        QTest::newRow("odd pieces") << 97;
        QTest::newRow("everything at once") << 0;
    }
    void itemsSurviveAnySplit() {
        QFETCH(int, pieceBytes);
        QByteArray stream;
        for (int n = 0; n < 5; ++n)
            stream += csa::encodeFrame(sampleItem(n));
        if (pieceBytes == 0)
            pieceBytes = int(stream.size());

        FrameReader reader;
        QList<QCborValue> items;
        for (qsizetype at = 0; at < stream.size(); at += pieceBytes) {
            reader.append(QByteArrayView(stream).sliced(at, qMin<qsizetype>(pieceBytes, stream.size() - at)));
            // One piece can complete several frames, so next() is repeated until it has nothing
            // more to give.
            while (const std::optional<QCborValue> item = reader.next())
                items.append(*item);
        }
        QCOMPARE(items.size(), 5);
        for (int n = 0; n < 5; ++n)
            QCOMPARE(items.at(n), sampleItem(n));
        QCOMPARE(reader.bufferedBytes(), 0);
    }

    void readsFromADeviceInBoundedPieces() {
        QByteArray stream;
        for (int n = 0; n < 3; ++n)
            stream += csa::encodeFrame(sampleItem(n));
        QBuffer device(&stream);
        QVERIFY(device.open(QIODevice::ReadOnly));
        FrameReader reader;
        QList<QCborValue> items;
        while (!device.atEnd()) {
            const qint64 remaining = stream.size() - device.pos();
            // The return value is the number of bytes taken: at most the 10 asked for, and fewer
            // in the last piece.
            QCOMPARE(reader.readFrom(device, 10), qMin<qint64>(10, remaining));
            while (const std::optional<QCborValue> item = reader.next())
                items.append(*item);
        }
        QCOMPARE(items, (QList<QCborValue>{sampleItem(0), sampleItem(1), sampleItem(2)}));
        QCOMPARE(reader.readFrom(device, 10), 0);
    }

    void incompleteFrameWaits() {
        const QByteArray frame = csa::encodeFrame(sampleItem(3));
        FrameReader reader;
        // Holds back the last byte. Asking twice shows that next() on an incomplete frame consumes
        // nothing, so the single missing byte is enough afterwards.
        reader.append(QByteArrayView(frame).first(frame.size() - 1));
        QVERIFY(!reader.next());
        QVERIFY(!reader.next());
        reader.append(QByteArrayView(frame).last(1));
        QCOMPARE(reader.next().value(), sampleItem(3));
    }

    void frameAtTheLimitPasses() {
        const QCborValue item(QByteArray(100, 'x'));
        // The limit applies to the payload without its header: 100 content bytes and a two-byte
        // CBOR head make 102. A limit of 102 passes and 101 is refused.
        const qsizetype size = item.toCbor().size();
        FrameReader reader(size);
        reader.append(csa::encodeFrame(item, size));
        QCOMPARE(reader.next().value(), item);
        QVERIFY_THROWS_EXCEPTION(csa::Error, csa::encodeFrame(item, size - 1));
    }

    // The refusal comes from the header alone: a hostile length never makes the reader wait or buffer.
    void oversizedFrameRefusedFromItsHeader() {
        FrameReader reader(1024);
        reader.append(header(1025));
        QCOMPARE(errorCodeOf(reader), QString::fromLatin1(csa::kFrameTooLarge));

        FrameReader defaultReader;
        // The largest length a header can state; read as a signed 32-bit number it would be -1 and
        // slip under the limit.
        defaultReader.append(header(0xFFFFFFFFu));
        QCOMPARE(errorCodeOf(defaultReader), QString::fromLatin1(csa::kFrameTooLarge));
    }

    void limitCanChangeBetweenFrames() {
        FrameReader reader(8);
        const QCborValue big(QByteArray(64, 'b'));
        // The payload of 66 bytes exceeds the limit of 8. The refused frame stays buffered, so
        // after the limit is raised the same frame can be read without being sent again.
        reader.append(csa::encodeFrame(big));
        QCOMPARE(errorCodeOf(reader), QString::fromLatin1(csa::kFrameTooLarge));
        reader.setMaxFrameBytes(1024);
        QCOMPARE(reader.next().value(), big);
    }

    // Each header matches its payload, so the reader is not waiting for more bytes and has to
    // judge the content. Lengths are passed to QByteArray explicitly, and some literals are split
    // so that letters such as "ab" are not read as part of the hex escape.
    void garbageRefused_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("empty frame") << header(0);
        QTest::newRow("reserved initial byte") << rawFrame(QByteArray("\x1c", 1));
        QTest::newRow("text shorter than declared") << rawFrame(QByteArray("\x65"
                                                                           "ab",
                                                                           3));
        QTest::newRow("invalid UTF-8 text") << rawFrame(QByteArray("\x62\xff\xfe", 3));
        QTest::newRow("break outside a container") << rawFrame(QByteArray("\xff", 1));
        QTest::newRow("bytes after the item") << rawFrame(QByteArray("\x01\x02", 2));
        // The claimed count is far beyond what six bytes can hold, so memory must not be reserved
        // on the strength of the claim.
        QTest::newRow("array claiming 2^32 items") << rawFrame(QByteArray("\x9a\xff\xff\xff\xff\x01", 6));
        QTest::newRow("map claiming 2^63 pairs")
            << rawFrame(QByteArray("\xbb\x7f\xff\xff\xff\xff\xff\xff\xff", 9));
        QTest::newRow("byte string claiming 4 GiB") << rawFrame(QByteArray("\x5a\xff\xff\xff\xff"
                                                                           "abc",
                                                                           8));
        // 5000 arrays of one element inside one another around the number 1: well-formed CBOR,
        // refused only for its depth, which could otherwise exhaust the stack of a recursive
        // decoder.
        QTest::newRow("nesting beyond reason") << rawFrame(QByteArray(5000, '\x81') + '\x01');
    }
    void garbageRefused() {
        QFETCH(QByteArray, stream);
        FrameReader reader;
        reader.append(stream);
        QCOMPARE(errorCodeOf(reader), QString::fromLatin1(csa::kBadFrame));
    }

    void garbageAfterGoodFramesStillYieldsThem() {
        FrameReader reader;
        // Both frames arrive in one append, yet the error is raised only when next() gets to the
        // bad one, so the good item before it is not lost.
        reader.append(QByteArray(csa::encodeFrame(sampleItem(1)) + rawFrame(QByteArray("\x1c", 1))));
        QCOMPARE(reader.next().value(), sampleItem(1));
        QCOMPARE(errorCodeOf(reader), QString::fromLatin1(csa::kBadFrame));
    }
};

QTEST_GUILESS_MAIN(TstFrame)
#include "tst_frame.moc"
