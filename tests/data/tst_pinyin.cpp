/*
 * Checks how Chinese text becomes pinyin initials, from whole strings down to single lookups by
 * byte pair or character. The string tests are data driven and cover ordinary herbs, ASCII,
 * characters without an initial and both ends of each level-1 range. The last test calls the
 * lower-level lookups directly, to fix what they return just outside the ranges and for incomplete
 * or empty input.
 */
#include "data/Pinyin.h"

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("initials");
        QTest::newRow("herb") << QStringLiteral("黄芩") << QString() << QStringLiteral("HQ");
        QTest::newRow("range edges A and J") << QStringLiteral("阿胶") << QString() << QStringLiteral("AJ");
        QTest::newRow("herb 2") << QStringLiteral("当归") << QString() << QStringLiteral("DG");
        QTest::newRow("level-2 character") << QStringLiteral("芪") << QString() << QStringLiteral("Q");
        QTest::newRow("in rows B and P") << QStringLiteral("钯") << QString() << QStringLiteral("B");
        QTest::newRow("ascii unchanged") << QStringLiteral("Abc 12") << QString() << QStringLiteral("Abc 12");
        QTest::newRow("mixed") << QStringLiteral("川芎10g") << QString() << QStringLiteral("CX10g");
        QTest::newRow("outside GB2312") << QStringLiteral("焗嚄") << QString() << QStringLiteral("JO");
        // Without a default value a character that has no initial disappears from the result; in
        // the next row each bracket becomes # instead.
        QTest::newRow("full-width bracket") << QStringLiteral("（") << QString() << QString();
        QTest::newRow("bracket with default") << QStringLiteral("（芪）") << QStringLiteral("#") << QStringLiteral("#Q#");
        // The emoji takes two UTF-16 units, so the text has three, yet two marks are expected: one
        // per character.
        QTest::newRow("not in code page") << QStringLiteral("😀한") << QStringLiteral("#") << QStringLiteral("##");
        // The default replaces characters, not an empty text.
        QTest::newRow("empty") << QString() << QStringLiteral("#") << QString();
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, defaultValue);
        QFETCH(QString, initials);
        QCOMPARE(GetHZPYStr(text, defaultValue), initials);
    }

    // The first and last character of every level-1 range.
    void rangeEdges_data()
    {
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("initials");
        const char16_t *const edges[] = {u"啊澳", u"芭怖", u"擦错", u"搭堕", u"蛾贰", u"发咐", u"噶过", u"哈祸",
                                         u"击骏", u"喀阔", u"垃络", u"妈穆", u"拿诺", u"哦沤", u"啪瀑", u"期群",
                                         u"然弱", u"撒所", u"塌唾", u"挖误", u"昔迅", u"压孕", u"匝座"};
        // I, U and V are left out because no pinyin syllable begins with them. Each letter picks
        // the pair at its own index in edges, so both must keep the same 23 entries in the same
        // order.
        const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ");
        for (qsizetype i = 0; i < letters.size(); ++i) {
            const QString chars = QString::fromUtf16(edges[i]);
            // Both characters of a pair must give the row's letter, so 啊澳 is expected to become
            // AA.
            QTest::newRow(qPrintable(letters[i])) << chars << QString(2, letters[i]);
        }
    }
    void rangeEdges()
    {
        QFETCH(QString, characters);
        QFETCH(QString, initials);
        QCOMPARE(GetHZPYStr(characters), initials);
    }

    void lookups()
    {
        // GetHZPy1 takes the two GB2312 bytes of a character, not Unicode text; B0 A1 is 啊, the
        // first level-1 character.
        QCOMPARE(GetHZPy1(QByteArray("\xB0\xA1")), QStringLiteral("A"));
        QCOMPARE(GetHZPy1(QByteArray("\xB0\xA0")), QString()); // just below the first range
        QCOMPARE(GetHZPy1(QByteArray("\xD7\xFA")), QString()); // just above the last range
        QCOMPARE(GetHZPy1(QByteArray("\xB0")), QString());     // missing second byte counts as 0
        // 芪 lies outside the level-1 ranges and is found by GetHZPy2. 黄 gives nothing here,
        // although GetHZPYStr turns it into H.
        QCOMPARE(GetHZPy2(QStringLiteral("芪")), QStringLiteral("Q"));
        QCOMPARE(GetHZPy2(QStringLiteral("黄")), QString()); // level 1: not an exception
        QCOMPARE(GetHZPy2(QString()), QString());
        QCOMPARE(GetHZPY(QStringLiteral("（"), QStringLiteral("?")), QStringLiteral("?"));
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
