// How a long selection is cut into the parts of a result: a small first part, each later one twice the
// one before up to the full part, the rest in the reply; together every row once, in order.
#include "csa/data/packet.h"
#include "native_rows.h"
#include "packet_rows.h"

#include <QTest>
#include <numeric>

using csa::methods::NativeRows;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Rows numbered 1 to `count`, in one integer column.
class NumberedRows : public NativeRows {
public:
    explicit NumberedRows(int count)
        : m_count(count) {}

    bool next() override { return m_row < m_count && ++m_row > 0; }
    bool isNull(int) const override { return false; }
    QByteArrayView text(int) const override { return {}; }
    double number(int) const override { return m_row; }
    QByteArray bytes(int) const override { return {}; }

private:
    int m_count;
    int m_row = 0;
};

const csa::FieldDefs& numberField() {
    static const csa::FieldDefs fields{{QStringLiteral("NUMBER"), csa::FieldType::Integer, 0}};
    return fields;
}

} // namespace

class TestListParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `packets`: the rows of each part, then of the reply.
    void partsGrowFromAScreenful_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("packets");
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("exactly the first part") << 250 << QList<int>{250};
        QTest::newRow("one beyond the first part") << 251 << QList<int>{250, 1};
        QTest::newRow("first and second full") << 750 << QList<int>{250, 500};
        QTest::newRow("past the growth") << 3751 << QList<int>{250, 500, 1000, 2000, 1};
        QTest::newRow("full parts after the growth")
            << 8000 << QList<int>{250, 500, 1000, 2000, 2000, 2000, 250};
    }
    void partsGrowFromAScreenful() {
        QFETCH(int, rows);
        QFETCH(QList<int>, packets);
        NumberedRows selection(rows);
        QList<csa::DataPacket> parts;
        parts.append(
            csa::methods::packetFromRows(selection, numberField(), {}, [&parts](const QByteArray& part) {
                parts.append(csa::DataPacket(part));
            }));
        QList<int> sizes;
        QList<qint64> numbers;
        for (const csa::DataPacket& part : parts) {
            const QList<QVariantList> partRows = part.rows();
            sizes.append(int(partRows.size()));
            for (const QVariantList& row : partRows)
                numbers.append(row.first().toLongLong());
        }
        QCOMPARE(sizes, packets);
        QList<qint64> expected(rows);
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(numbers, expected);
    }
};

QTEST_GUILESS_MAIN(TestListParts)
#include "tst_list_parts.moc"
