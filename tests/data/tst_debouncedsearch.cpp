// A search typed key by key: one search after the pause, for the last text,
// and answers to replaced texts told apart from the current one.
#include "data/DebouncedSearch.h"

#include <QSignalSpy>
#include <QTest>

class TestDebouncedSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severalKeystrokesRunOneSearch()
    {
        DebouncedSearch search;
        QSignalSpy requested(&search, &DebouncedSearch::searchRequested);
        for (const QString text : {"张", "张三", "张三丰"})
            search.type(text);
        QVERIFY(search.isWaiting());
        QVERIFY(requested.wait());
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("张三丰"));
        QVERIFY(search.isCurrent(requested.at(0).at(1).value<quint64>()));
        QVERIFY(!search.isWaiting());
    }

    // An answer is current until the next keystroke or cancel; flush runs the
    // waiting search at once and nothing once none waits.
    void olderAnswersAreStale()
    {
        DebouncedSearch search;
        QSignalSpy requested(&search, &DebouncedSearch::searchRequested);
        search.flush();
        QCOMPARE(requested.size(), 0);

        search.type(QStringLiteral("13"));
        search.flush();
        QCOMPARE(requested.size(), 1);
        const quint64 first = requested.at(0).at(1).value<quint64>();
        QVERIFY(search.isCurrent(first));
        search.flush();
        QCOMPARE(requested.size(), 1);

        search.type(QStringLiteral("1380"));
        QVERIFY(!search.isCurrent(first));
        search.flush();
        const quint64 second = requested.at(1).at(1).value<quint64>();
        QVERIFY(search.isCurrent(second));

        search.type(QStringLiteral("13800"));
        search.cancel();
        QVERIFY(!search.isWaiting());
        QVERIFY(!search.isCurrent(second));
        QTest::qWait(2 * DebouncedSearch::Pause.count());
        QCOMPARE(requested.size(), 2);
    }
};

QTEST_MAIN(TestDebouncedSearch)
#include "tst_debouncedsearch.moc"
