/*
 * Checks the nearest-rank rule on small lists whose answer can be counted by hand, including the
 * empty list, unsorted input and both ends of the rank range.
 */
#include "percentile.h"

#include <QTest>

class TestBenchPercentile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nearestRank_data() {
        QTest::addColumn<QList<double>>("samples");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("value");

        QTest::newRow("no samples: median") << QList<double>{} << 0.5 << false << 0.0;
        QTest::newRow("no samples: p99.9") << QList<double>{} << 0.999 << false << 0.0;
        QTest::newRow("one sample is every percentile") << QList<double>{7} << 0.999 << true << 7.0;
        // Rank ceil(0.5 * 3) = 2, the second of 1, 5, 9.
        QTest::newRow("median of an odd count, unsorted") << QList<double>{9, 1, 5} << 0.5 << true << 5.0;
        // Rank ceil(0.5 * 4) = 2, so the result is the sample 2 and not the mean 2.5.
        QTest::newRow("median of an even count: the lower")
            << QList<double>{4, 1, 3, 2} << 0.5 << true << 2.0;
        QTest::newRow("p99 of 100: the 99th") << [] {
            QList<double> values;
            // Filled downwards from 100, so that the 99th value is right only after sorting.
            for (int i = 100; i >= 1; --i)
                values.append(i);
            return values;
        }() << 0.99 << true << 99.0;
        // Rank ceil(2.997) = 3: with few samples a high percentile is simply the maximum.
        QTest::newRow("p99.9 of three: the largest") << QList<double>{1, 2, 1000} << 0.999 << true << 1000.0;
        QTest::newRow("share 0: the smallest") << QList<double>{3, 2, 8} << 0.0 << true << 2.0;
    }

    void nearestRank() {
        QFETCH(QList<double>, samples);
        QFETCH(double, share);
        QFETCH(bool, found);
        QFETCH(double, value);
        const std::optional<double> result = csa::bench::percentile(samples, share);
        QCOMPARE(result.has_value(), found);
        // Rows without a result carry 0.0 only as a filler; an empty optional must not be
        // dereferenced.
        if (found)
            QCOMPARE(*result, value);
    }
};

QTEST_GUILESS_MAIN(TestBenchPercentile)
#include "tst_bench_percentile.moc"
