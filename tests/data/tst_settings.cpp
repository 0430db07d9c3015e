/*
 * Checks that settings survive the trip through an INI file on disk, and that the text helpers
 * around them split lists and clean up column widths as expected. Most settings tests write
 * through one object and read through a newly built one on the same path, so a passing result has
 * to come from the file and not from memory. The splitting and width tests touch no file and are
 * driven by data tables. Each test run gets its own path inside a shared temporary folder.
 */
#include "data/AppSettings.h"
#include "data/ColumnWidths.h"
#include "data/DelimitedText.h"
#include "data/IniFile.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row. The growing
    // counter gives each run a path where no file exists yet, so one row's stored value cannot
    // leak into the next.
    void init() { QVERIFY(m_dir.isValid()); m_path = m_dir.filePath(QStringLiteral("set%1.ini").arg(m_counter++)); }

    void missingFileReadsDefaults()
    {
        const AppSettings s(m_path);
        QCOMPARE(s.loginUser(), QString());
        QCOMPARE(s.loginPassword(), QString());
        QCOMPARE(s.aiHint(), QStringLiteral("0"));
        QCOMPARE(s.columnWidths(QStringLiteral("SetParamHerbLst")), QString());
        QCOMPARE(s.version(), QString());
        QCOMPARE(s.versionDate(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(s.upted(), QStringLiteral("0"));
        QCOMPARE(s.sqlLiteTag(), 0);
        QCOMPARE(s.chk(), QStringLiteral("0"));
        QCOMPARE(s.cipherKey(), QStringLiteral("Tpwx8163_9342%4486>2638"));
        QCOMPARE(s.server(QStringLiteral("/srv")).driver, ServerConfig::Sqlite);
        QCOMPARE(s.server(QStringLiteral("/srv")).sqliteDir, QStringLiteral("/srv"));
        // Reading defaults must not create the file as a side effect.
        QVERIFY(!QFile::exists(m_path));
    }

    void namesIgnoreCaseAndWritesLandAtOnce()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Section and key spellings differ on purpose from those the getters use, and the comment
        // line and the foreign section are there to be left in place. [Other] comes last so that
        // the position of an added key can be checked.
        f.write("[dbtype]\nsqllitetag = 1\n\n[version]\nVERSION=V2.1\n; remark=x\n[Other]\nkey=keep\n");
        f.close();

        AppSettings s(m_path);
        QCOMPARE(s.sqlLiteTag(), 1);
        QCOMPARE(s.version(), QStringLiteral("V2.1"));

        s.setUpted(QStringLiteral("1"));
        s.setVersion(QStringLiteral("V2.2"));
        s.setLoginUser(QStringLiteral("13800000000"));
        // A second reader sees the writes without any reload.
        const AppSettings other(m_path);
        QCOMPARE(other.upted(), QStringLiteral("1"));
        QCOMPARE(other.version(), QStringLiteral("V2.2"));
        QCOMPARE(other.loginUser(), QStringLiteral("13800000000"));
        QCOMPARE(other.file().readString(QStringLiteral("OTHER"), QStringLiteral("KEY")), QStringLiteral("keep"));

        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text.count(QStringLiteral("VERSION=")), 0); // replaced in place, not duplicated
        // count() is case-sensitive, so these two checks show that the old VERSION line was
        // rewritten with the key spelled in lower case.
        QCOMPARE(text.count(QStringLiteral("version=V2.2")), 1);
        // A key new to the file must go inside the existing section, ahead of [Other], and not at
        // the end of the file.
        QVERIFY(text.indexOf(QStringLiteral("upted=1")) < text.indexOf(QStringLiteral("[Other]")));
    }

    void integerReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << "1" << 1;
        QTest::newRow("other number") << "2" << 2;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    // The value is stored as text first, so text that is no number has to read as 0 instead of
    // failing.
    void integerReads()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        IniFile ini(m_path);
        QVERIFY(ini.writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), stored));
        QCOMPARE(AppSettings(m_path).sqlLiteTag(), expected);
    }

    void unicodeValuesRoundTrip()
    {
        IniFile ini(m_path);
        QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("USER"), QStringLiteral("张医生")));
        QCOMPARE(AppSettings(m_path).loginUser(), QStringLiteral("张医生"));
    }

    // The parent folders are not created on demand; the write reports false.
    void writeIntoMissingFolderFails()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/dir/set.ini")));
        QVERIFY(!ini.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")));
    }

    void splitDelimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        // Empty text gives no items at all, while a delimiter at either end gives an empty item on
        // that side.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("double delimiter") << "50,,400" << QStringList{"50", "", "400"};
        QTest::newRow("trailing delimiter") << "a,b," << QStringList{"a", "b", ""};
        QTest::newRow("spaces separate") << "a b,c" << QStringList{"a", "b", "c"};
        // The space after a comma belongs to that delimiter, so it adds no empty item between a
        // and b.
        QTest::newRow("space after delimiter") << "a, b" << QStringList{"a", "b"};
        QTest::newRow("quotes group") << "\"a b\",c" << QStringList{"a b", "c"};
        QTest::newRow("leading delimiter") << ",a" << QStringList{"", "a"};
    }
    void splitDelimited()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        // The leading :: is needed because the test method of the same name hides the free
        // function.
        QCOMPARE(::splitDelimited(text, QLatin1Char(',')), items);
    }

    void columnWidths_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        const QList<int> five{11, 12, 13, 14, 15};
        // Entries that are empty, not numeric or above 300 become 100; the fifth column has no
        // entry and keeps its 15.
        QTest::newRow("bad entries") << "50,,400,x" << five << QList<int>{50, 100, 100, 100, 15};
        QTest::newRow("minus one") << "50,abc,400,-1" << five << QList<int>{50, 100, 100, 100, 15};
        // Surplus entries are dropped, so the result has as many columns as the grid had before.
        QTest::newRow("longer than grid") << "10,20,30,40,50" << QList<int>{1, 2, 3} << QList<int>{10, 20, 30};
        QTest::newRow("empty keeps design") << "" << five << five;
        QTest::newRow("300 is allowed") << "300,301" << QList<int>{1, 2} << QList<int>{300, 100};
        // Only -1 is replaced among the negatives tried here; -5 is taken as it stands.
        QTest::newRow("other negatives pass") << "-5" << QList<int>{1} << QList<int>{-5};
    }
    void columnWidths()
    {
        QFETCH(QString, value);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QCOMPARE(ColumnWidths::apply(value, before), after);
    }

    void columnWidthsFormat()
    {
        QCOMPARE(ColumnWidths::format({42, 266, 96, 95}), QStringLiteral("42,266,96,95"));
        QCOMPARE(ColumnWidths::format({}), QString());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_counter = 0;
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
