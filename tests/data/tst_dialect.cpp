/*
 * Checks how a row limit is worked into the text of a SELECT for each kind of database. SQLite and
 * PostgreSQL get a LIMIT at the end, Access a TOP right behind the SELECT keyword. Only strings
 * are compared, so no database is opened.
 */
#include "data/Dialect.h"

#include <QTest>

// Lets the enum travel through the test table as a column value.
Q_DECLARE_METATYPE(Dialect::Kind)

class TestDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limited_data()
    {
        QTest::addColumn<Dialect::Kind>("kind");
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected");
        using Kind = Dialect::Kind;
        const QString select = QStringLiteral("SELECT symid, name2 FROM symptom_option_sub WHERE fid = ? ORDER BY aid");
        QTest::newRow("sqlite") << Kind::Sqlite << select << 8 << select + QStringLiteral(" LIMIT 8");
        QTest::newRow("postgres") << Kind::Postgres << select << 150 << select + QStringLiteral(" LIMIT 150");
        // TOP goes between the keyword and the column list; the condition and the order behind it
        // stay as they were.
        QTest::newRow("access") << Kind::Access << select << 8
                                << QStringLiteral("SELECT TOP 8 symid, name2 FROM symptom_option_sub WHERE fid = ? ORDER BY aid");
        // The keyword is found in either case and keeps its own spelling; only the inserted TOP is
        // in capitals.
        QTest::newRow("access, lower case") << Kind::Access << QStringLiteral("select id from pre") << 1
                                            << QStringLiteral("select TOP 1 id from pre");
        // Appending at the end limits the outer query; the SELECT inside the common table stays
        // whole.
        QTest::newRow("sqlite, common table") << Kind::Sqlite << QStringLiteral("WITH f AS (SELECT id FROM pat) SELECT * FROM f") << 3
                                              << QStringLiteral("WITH f AS (SELECT id FROM pat) SELECT * FROM f LIMIT 3");
    }
    void limited()
    {
        QFETCH(Dialect::Kind, kind);
        QFETCH(QString, select);
        QFETCH(int, rows);
        QFETCH(QString, expected);
        QCOMPARE(Dialect(kind).limited(select, rows), expected);
    }

    void limitedByParameter_data()
    {
        // Access has no row here; the placeholder form is checked only for the kinds that put
        // LIMIT last.
        QTest::addColumn<Dialect::Kind>("kind");
        QTest::newRow("sqlite") << Dialect::Kind::Sqlite;
        QTest::newRow("postgres") << Dialect::Kind::Postgres;
    }
    void limitedByParameter()
    {
        QFETCH(Dialect::Kind, kind);
        // The placeholder comes last, so the row count must be bound after the statement's other
        // values.
        QCOMPARE(Dialect(kind).limitedByParameter(QStringLiteral("SELECT name FROM pat ORDER BY name")),
                 QStringLiteral("SELECT name FROM pat ORDER BY name LIMIT ?"));
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
