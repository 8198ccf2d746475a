#include "csa/host/local_cache.h"

#include <QTest>

using csa::host::LocalCache;

class TestLocalCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersAtualizaLocalCacheWhileItLives() {
        {
            const LocalCache cache;
            const QDateTime before = QDateTime::currentDateTime();
            QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: SERVPREST generation 1");
            csa::Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")});
            const auto entry = cache.entry(QStringLiteral("SERVPREST"));
            QVERIFY(entry);
            QCOMPARE(entry->generation, quint64(1));
            QVERIFY(entry->refreshedAt >= before);
            QVERIFY(entry->refreshedAt <= QDateTime::currentDateTime());
            QVERIFY(!cache.entry(QStringLiteral("CLIENTE")));
        }
        // Without the cache the hook is gone again.
        csa::Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")});
    }

    void everyRefreshIsANewGeneration() {
        LocalCache cache;
        QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: SERVPREST generation 1");
        QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: CLIENTE generation 1");
        cache.refresh({QStringLiteral("SERVPREST"), QStringLiteral("CLIENTE")});
        QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: SERVPREST generation 2");
        cache.refresh({QStringLiteral("SERVPREST")});
        QCOMPARE(cache.entry(QStringLiteral("SERVPREST"))->generation, quint64(2));
        QCOMPARE(cache.entry(QStringLiteral("CLIENTE"))->generation, quint64(1));
    }

    void namesAreComparedWithoutCaseAndBlanks() {
        LocalCache cache;
        // The repeated name is refreshed once; blank names are no entries.
        QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: SERVPREST generation 1");
        cache.refresh(
            {QStringLiteral(" servprest "), QStringLiteral("ServPrest"), QString(), QStringLiteral("  ")});
        QCOMPARE(cache.entry(QStringLiteral("SERVPREST"))->generation, quint64(1));
        QCOMPARE(cache.entry(QStringLiteral("servPrest"))->generation, quint64(1));
        QVERIFY(!cache.entry(QString()));
    }

    void aHookInstalledBeforeComesBack() {
        QStringList seen;
        const csa::Orvane::LocalCacheHook previous =
            csa::Orvane::setLocalCacheHook([&seen](const QStringList& names) { seen << names; });
        {
            const LocalCache cache;
            QTest::ignoreMessage(QtInfoMsg, "local cache refreshed: A generation 1");
            csa::Orvane::AtualizaLocalCache({QStringLiteral("A")});
        }
        csa::Orvane::AtualizaLocalCache({QStringLiteral("B")});
        QCOMPARE(seen, QStringList{QStringLiteral("B")});
        csa::Orvane::setLocalCacheHook(previous);
    }
};

QTEST_GUILESS_MAIN(TestLocalCache)
#include "tst_local_cache.moc"
