/*
 * Checks the builders of the local file and the central catalog, the checker that reads both, and
 * the seeder of the demo clinic. The sources are read and compiled once in the setup slot, and the
 * tests start from that shared model, copying the compiled form before they alter it. Expected
 * values come mostly from the model, while the stored values are read back by SQL and deciphered
 * with the same key. The failure tests take a snapshot, break the build or make its statements
 * fail, and compare the stored state with the snapshot.
 */
#include "kb/DemoSeeder.h"
#include "kb/KbBuilder.h"
#include "kb/KbCompiler.h"
#include "kb/KbDbLinter.h"
#include "kb/KbSources.h"

#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "support/FaultPlans.h"
#include "support/ScratchServer.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Building the knowledge databases from the shipped sources and seeding the
// demo clinic, on both central servers.
class TestKbBuild : public QObject
{
    Q_OBJECT

private:
    // Compiling, seeding, checking and deciphering share this one cipher; with a second key the
    // stored names could not be compared with the sources.
    TextCipher m_cipher{QStringLiteral("test key")};
    kb::KbModel m_model;
    // Tests that need damaged or shortened data change a copy, since this one is shared by all
    // later tests.
    kb::CompiledKb m_compiled;

    // The rows of a query as lists of texts.
    static QList<QStringList> rows(DbConnection &db, const Sql &sql)
    {
        // A connection that will not open or a statement that fails is only warned about and comes
        // back as no rows, so a caller that compares the row count fails there. NULL values become
        // empty texts.
        QList<QStringList> out;
        QString error;
        QSqlQuery q(db.database());
        if (!db.open(&error) || !db.exec(q, sql, &error))
            qWarning("%s", qPrintable(error));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i).toString());
            out.append(row);
        }
        return out;
    }

    // Text that does not decipher turns into a visible marker, so a failed comparison tells it
    // apart from an empty name.
    QString decipher(const QString &text) const { return m_cipher.DeCrypt(text).value_or(QStringLiteral("<not enciphered>")); }

    // Rebuilds the herb list that the databases should hold for a formula. Herb 1 named 麻黄 with
    // dose 9 gives "1,麻黄,9,g", and entries are joined by "|". The order is that of the formula,
    // and a herb name missing from the model adds no entry.
    QString herbList(const kb::Formula &f) const
    {
        QStringList entries;
        for (const kb::HerbDose &hd : f.herbs) {
            for (const kb::Herb &h : m_model.herbs) {
                // The name and dose go in with one arg call, so a percent sign followed by a digit
                // inside the name is not taken for a placeholder.
                if (h.name == hd.herb)
                    entries.append(QStringLiteral("%1,%2,%3,g").arg(h.id).arg(h.name, hd.dose));
            }
        }
        return entries.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    // Rows added here are global test data: Qt Test repeats each test function for every row, even
    // those that only build a local file. The setup slot below still runs once.
    void initTestCase_data() { testsupport::addServerRows(); }

    void initTestCase()
    {
        kb::Problems problems;
        m_model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        m_compiled = kb::compileKb(m_model, m_cipher, problems);
        // Problems from reading and from compiling gather in the same list. If this check fails,
        // Qt Test runs none of the tests that depend on the model.
        QVERIFY(problems.isEmpty());
    }

    void localFileIsTheSameOnEveryBuild()
    {
        QTemporaryDir dir;
        // Neither subfolder exists in the new temporary folder, so the build also has to create
        // the folder for its file.
        const QString first = dir.filePath(QStringLiteral("a/cy.db"));
        const QString second = dir.filePath(QStringLiteral("b/cy.db"));
        QString error;
        QVERIFY2(kb::KbBuilder(m_compiled).buildLocal(first, &error), qPrintable(error));
        QVERIFY2(kb::KbBuilder(m_compiled).buildLocal(second, &error), qPrintable(error));
        QFile a(first), b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Without this, two empty files would count as equal builds.
        QVERIFY(a.size() > 0);
        // Both builds start from the same compiled data, so this covers the writing of the file
        // and not the compiling.
        QVERIFY(a.readAll() == b.readAll());
    }

    // A build that fails halfway (a table whose rows the file cannot take) keeps
    // the file of the build before and leaves nothing beside it.
    void failedLocalBuildKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cy.db"));
        QString error;
        QVERIFY2(kb::KbBuilder(m_compiled).buildLocal(file, &error), qPrintable(error));
        QFile built(file);
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray before = built.readAll();
        // Closed so that the later open goes by path again and reads whatever file lies there
        // after the failed build.
        built.close();

        kb::CompiledKb broken = m_compiled;
        // The last table is the broken one, so a build that goes through the tables in order has
        // already written the others when it fails.
        kb::TableData &last = broken.local.last();
        last.columns << QStringLiteral("noSuchColumn");
        // Each row gets a value for the extra column, which keeps its length equal to the column
        // count; what is wrong is the column itself.
        for (QVariantList &row : last.rows)
            row << 1;
        QVERIFY(!kb::KbBuilder(broken).buildLocal(file, &error));
        QVERIFY2(error.contains(last.name), qPrintable(error));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QVERIFY(built.readAll() == before);
        // The folder may list only the database, so a half-written copy left under another name
        // would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"cy.db"});
    }

    void localNamesDecipherToTheSources()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cy.db"));
        QString error;
        QVERIFY2(kb::KbBuilder(m_compiled).buildLocal(file, &error), qPrintable(error));
        auto db = DbConnection::localSqlite(file);

        // The two ends of the list stand for the rest. Exactly one alias tagged as standard must
        // exist for each, and it must decipher to the name in the sources.
        for (const kb::Finding &f : {m_model.findings.first(), m_model.findings.last()}) {
            const auto found = rows(*db, Sql("SELECT name2 FROM aliases WHERE type IN (1, 8) AND id = ? AND stdTag = '1'", {f.id}));
            QCOMPARE(found.size(), 1);
            QCOMPARE(decipher(found[0][0]), f.name);
        }
        // Needs a finding with at least two synonyms in the sources, so that a build storing just
        // one of them is noticed.
        const kb::Finding &withSynonyms = *std::find_if(m_model.findings.begin(), m_model.findings.end(), [](const kb::Finding &f) { return f.synonyms.size() > 1; });
        QStringList names;
        for (const QStringList &r : rows(*db, Sql("SELECT name2 FROM aliases WHERE type = 1 AND id = ? AND stdTag = '0'", {withSynonyms.id})))
            names.append(decipher(r[0]));
        // The query has no ORDER BY, so both lists are sorted before they are compared.
        names.sort();
        QStringList expected = withSynonyms.synonyms;
        expected.sort();
        QCOMPARE(names, expected);

        const kb::Formula &formula = m_model.formulas.first();
        const auto pre = rows(*db, Sql("SELECT herbIds FROM pre WHERE preid = ?", {formula.id}));
        QCOMPARE(pre.size(), 1);
        QCOMPARE(decipher(pre[0][0]), herbList(formula));

        const kb::Treatment &scheme = m_model.treatments.first();
        const auto ope = rows(*db, Sql("SELECT name2, ids FROM ope WHERE Id = ?", {scheme.id}));
        QCOMPARE(ope.size(), 1);
        QCOMPARE(decipher(ope[0][0]), scheme.name);
        // Only the number of points is compared here: a scheme with three points must decipher to
        // three parts separated by "|".
        QCOMPARE(decipher(ope[0][1]).split(QLatin1Char('|')).size(), scheme.points.size());

        // The first stored option that refers to a finding must be the second item of the first
        // page, since items is counted from 0.
        const auto option = rows(*db, Sql("SELECT name2, symId FROM symptom_option WHERE symId > 0 ORDER BY aid LIMIT 1"));
        QCOMPARE(decipher(option[0][0]), m_model.optionPages.first().items[1].finding);
    }

    void builtDatabasesAreCheckedRowByRow()
    {
        CY_SCRATCH_SERVER(scratch);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cy.db"));
        auto central = scratch.connect();
        QString error;
        QVERIFY2(kb::KbBuilder(m_compiled).buildLocal(file, &error), qPrintable(error));
        QVERIFY2(kb::KbBuilder(m_compiled).buildCatalog(*central, &error), qPrintable(error));
        auto local = DbConnection::localSqlite(file, false);

        // The untouched databases must pass first; otherwise the problems found later could not be
        // put down to the changes made below.
        kb::Problems clean;
        kb::lintLocalDb(*local, file, m_cipher, clean);
        kb::lintCatalog(*central, *local, QStringLiteral("central"), m_cipher, clean);
        QVERIFY(clean.isEmpty());

        // A name that does not decipher, a finding name given to a second finding, a unit cut
        // short, a herb list with three parts and one whose unit the list reader would split
        // at its blank.
        const int synId = m_model.syndromes.first().id;
        const int groupId = m_model.formulaGroups.first().id;
        // Takes a syndrome id that really occurs in pre_adjust instead of assuming that the first
        // syndrome has a row there. If the table were empty, the id would become 0, the update
        // would touch no row and the last expectation would fail.
        const QString adjustedSynId = rows(*central, Sql("SELECT min(synId) FROM ai_tcm.pre_adjust")).value(0).value(0);
        QSqlQuery q(local->database());
        QVERIFY(local->exec(q, Sql("UPDATE aliases SET name2 = 'XYZ' WHERE type = 5 AND id = 1"), &error));
        // Copying the enciphered text keeps it decipherable, so this row breaks only the rule that
        // a name belongs to one finding.
        QVERIFY(local->exec(q, Sql("UPDATE aliases SET name2 = (SELECT name2 FROM aliases WHERE type = 1 AND id = 1 AND stdTag = '1') "
                                   "WHERE type = 1 AND id = 2 AND stdTag = '1'"), &error));
        QSqlQuery c(central->database());
        // Drops the first character, which leaves the first ten-character unit with nine. Three
        // units joined by "-" take 32 characters before the change and 31 after it.
        QVERIFY(central->exec(c, Sql("UPDATE ai_tcm.syn SET SymIdStr = substr(SymIdStr, 2) WHERE ID = ?", {synId}), &error));
        // A complete entry has four parts: id, name, dose and unit. This one lacks the unit, while
        // the next update has all four but a blank within the unit.
        QVERIFY(central->exec(c, Sql("UPDATE ai_tcm.pre_herb_grp SET herIds = '1,麻黄,9' WHERE id = ?", {groupId}), &error));
        QVERIFY(central->exec(c, Sql("UPDATE ai_tcm.pre_adjust SET herIds = '1,麻黄,9,g 克' WHERE synId = ?", {adjustedSynId.toInt()}), &error));

        kb::Problems problems;
        kb::lintLocalDb(*local, file, m_cipher, problems);
        kb::lintCatalog(*central, *local, QStringLiteral("central"), m_cipher, problems);
        QStringList texts;
        for (const kb::Problem &p : problems.items())
            texts.append(p.toString());
        // Joined into one text so that each expectation can be searched for in any order and a
        // failure prints every problem found.
        const QString all = texts.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("aliases 1: an enciphered column does not decipher")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("aliases 2: the name 发热 also names finding 1")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("ai_tcm.syn %1: SymIdStr unit 1").arg(synId)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("ai_tcm.pre_herb_grp %1: herb entry 1").arg(groupId)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("ai_tcm.pre_adjust %1: herb entry 1 \"1,麻黄,9,g 克\" holds a blank").arg(adjustedSynId)), qPrintable(all));
    }

    void catalogHoldsTheRulesAndFormulas()
    {
        CY_SCRATCH_SERVER(scratch);
        auto central = scratch.connect();
        QString error;
        QVERIFY2(kb::KbBuilder(m_compiled).buildCatalog(*central, &error), qPrintable(error));
        // A second build replaces the rows rather than adding to them.
        QVERIFY2(kb::KbBuilder(m_compiled).buildCatalog(*central, &error), qPrintable(error));

        // If the second build had added its rows, this count would be twice the number of
        // syndromes.
        QCOMPARE(rows(*central, Sql("SELECT count(*) FROM ai_tcm.syn"))[0][0].toInt(), m_model.syndromes.size());
        const kb::Syndrome &s = m_model.syndromes.first();
        // OR is an SQL keyword, so the column name has to stand in brackets.
        const auto syn = rows(*central, Sql("SELECT Name, Tre, reference, SymIdStr, [OR] FROM ai_tcm.syn WHERE ID = ?", {s.id}));
        QCOMPARE(syn[0][0], s.name);
        QCOMPARE(syn[0][1], s.treat);
        QCOMPARE(syn[0][2], s.source);
        // With n units the length is 10n + n - 1 = 11n - 1, which leaves 10 when divided by 11.
        // Three units give 32, and 32 % 11 is 10; an empty string would leave 0 and fail.
        QCOMPARE(syn[0][3].size() % 11, 10); // ten-character units joined by "-"
        QVERIFY(!syn[0][4].isEmpty());

        // The last formula is used here, while the local file is checked with the first. The
        // catalog keeps the formula name readable and enciphers only its herb list.
        const kb::Formula &formula = m_model.formulas.last();
        const auto pre = rows(*central, Sql("SELECT prename, herbIds FROM ai_tcm.pre WHERE preid = ?", {formula.id}));
        QCOMPARE(pre[0][0], formula.name);
        QCOMPARE(decipher(pre[0][1]), herbList(formula));
    }

    void templateClinicSellsEveryHerbOfEveryFormula()
    {
        CY_SCRATCH_SERVER(scratch);
        auto central = scratch.connect();
        QString error;
        QVERIFY2(kb::DemoSeeder(m_compiled, m_cipher).seed(*central, QStringLiteral("1.0.0"), &error), qPrintable(error));
        // Seeding again refreshes the price lists instead of doubling them.
        QVERIFY2(kb::DemoSeeder(m_compiled, m_cipher).seed(*central, QStringLiteral("1.0.0"), &error), qPrintable(error));

        // The ids are kept as texts because they are compared with the id cut out of a herb list
        // entry.
        QSet<QString> sold;
        for (const QStringList &r : rows(*central, Sql("SELECT Id FROM herb_shop WHERE shopId = 1 AND classid = 1 AND flag = 1")))
            sold.insert(r[0]);
        for (const kb::Formula &f : m_model.formulas) {
            // The part before the first comma is the herb id, so "1,麻黄,9,g" is looked up as "1".
            // One herb not on sale at the template clinic fails the test and is named with its
            // formula.
            for (const QString &entry : herbList(f).split(QLatin1Char('|')))
                QVERIFY2(sold.contains(entry.section(QLatin1Char(','), 0, 0)), qPrintable(f.name + QLatin1Char(' ') + entry));
        }
        // Herbs the current Pharmacopoeia no longer lists stay in the list for their names, not for sale.
        QCOMPARE(rows(*central, Sql("SELECT name, flag FROM herb_shop WHERE shopId = 1 AND name IN ('马兜铃', '穿山甲') ORDER BY Id")),
                 (QList<QStringList>{{QStringLiteral("穿山甲"), QStringLiteral("0")}, {QStringLiteral("马兜铃"), QStringLiteral("0")}}));
        QVERIFY(rows(*central, Sql("SELECT count(*) FROM herb_shop WHERE shopId = 1 AND classid = 2"))[0][0].toInt() > 0);
        QVERIFY(rows(*central, Sql("SELECT count(*) FROM herb_shop WHERE shopId = 1 AND classid = 3"))[0][0].toInt() > 0);
        QCOMPARE(rows(*central, Sql("SELECT count(*) FROM ope_shop WHERE shopId = 1 AND class = '针灸'"))[0][0].toInt(), m_model.acupoints.size());
        const auto sbf = rows(*central, Sql("SELECT sbf FROM herb_shop WHERE shopId = 1 AND name = '甘草'"));
        // The stored list is compared as one text, so the order of the names and the commas
        // between them count too.
        QCOMPARE(sbf[0][0], QStringLiteral("甘遂,京大戟,红大戟,海藻,芫花"));

        const auto version = rows(*central, Sql("SELECT version FROM version WHERE flag = 2"));
        // Comparing the full result also proves that seeding twice left a single version row.
        QCOMPARE(version, QList<QStringList>{{QStringLiteral("1.0.0")}});
        const auto account = rows(*central, Sql("SELECT shopId, pwd, type FROM [user] WHERE userid = ?", {kb::DemoClinic::Phone}));
        QCOMPARE(account.size(), 1);
        QCOMPARE(account[0][0], QStringLiteral("1"));
        // The account stores its password enciphered, so it is deciphered before the comparison.
        QCOMPARE(decipher(account[0][1]), kb::DemoClinic::Password);

        // The next clinic that signs up gets a new id.
        QSqlQuery q(central->database());
        // The insert gives no id, so the server has to assign one that follows the template
        // clinic's 1.
        QVERIFY(central->exec(q, Sql("INSERT INTO shop (name, tel) VALUES ('新诊所', '13900000000')"), &error));
        QCOMPARE(rows(*central, Sql("SELECT id FROM shop WHERE name = '新诊所'"))[0][0].toInt(), 2);
    }

    void seedRefusesAServerWithRealClinics()
    {
        CY_SCRATCH_SERVER(scratch);
        auto central = scratch.connect();
        QString error;
        QSqlQuery q(central->database());
        // Nothing has used this connection yet, so it is opened here before its first statement.
        QVERIFY(central->open(&error));
        QVERIFY(central->exec(q, Sql("INSERT INTO shop (id, name, tel) VALUES (7, '某诊所', '13900000000')"), &error));
        QVERIFY(!kb::DemoSeeder(m_compiled, m_cipher).seed(*central, QStringLiteral("1.0.0"), &error));
        QVERIFY(error.contains(QLatin1String("template")));
        // Empty tables show that the seeder refused before it left any price list or account
        // behind.
        QCOMPARE(rows(*central, Sql("SELECT count(*) FROM herb_shop"))[0][0].toInt(), 0);
        QCOMPARE(rows(*central, Sql("SELECT count(*) FROM [user]"))[0][0].toInt(), 0);
    }

    // Every step of rebuilding the catalog made to fail in turn (the first row of
    // each table, its clearing, the ends of the transaction): the build reports the
    // failure and the catalog keeps the rows of the build before.
    void failedCatalogBuildKeepsTheOldCatalog()
    {
        CY_SCRATCH_SERVER(scratch);
        auto central = scratch.connect();
        kb::CompiledKb older = m_compiled;
        // Halving makes the old catalog recognizable by its row counts: 9 rows become 4 and a
        // single row becomes none. Any table that is not empty therefore differs from the full
        // build.
        for (kb::TableData &table : older.catalog)
            table.rows.resize(table.rows.size() / 2);
        QString error;
        QVERIFY2(kb::KbBuilder(older).buildCatalog(*central, &error), qPrintable(error));
        const auto rowCounts = [&](const kb::CompiledKb &compiled) {
            QStringList counts;
            for (const kb::TableData &table : compiled.catalog)
                counts << table.name + QLatin1Char(' ') + QString::number(table.rows.size());
            return counts;
        };
        // Writes the stored counts in the same form and table order as rowCounts, so that the two
        // lists can be compared directly. A count that cannot be read leaves its number blank and
        // matches nothing.
        const auto stored = [&] {
            QStringList counts;
            // The table names are the compiled catalogue's own; no value enters the statement.
            for (const kb::TableData &table : m_compiled.catalog)
                counts << table.name + QLatin1Char(' ')
                        + rows(*central, Sql(QStringLiteral("SELECT count(*) FROM %1").arg(table.name))).value(0).value(0);
            return counts;
        };
        // Confirms the starting state; without it the checks after each failure would have no
        // proven baseline.
        QCOMPARE(stored(), rowCounts(older));
        int failed = 0;
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) {
                // The plan covers the build alone. It is cleared before the counts are read, so
                // those queries can neither fail by it nor be counted as statements of the build.
                central->setFaultPlan(plan);
                const bool built = kb::KbBuilder(m_compiled).buildCatalog(*central, &error);
                central->setFaultPlan({});
                return built;
            },
            [&] { return stored() == rowCounts(older); }, testsupport::NthStatement::Counting::Texts, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // With five tables, for example, at least 12 failures are needed. The lower bound keeps
        // the test from passing when hardly any statement was made to fail.
        QVERIFY(failed >= 2 * m_compiled.catalog.size() + 2); // each table cleared and filled, BEGIN, COMMIT
        // Full counts at the end show that a build on this same connection still succeeds after
        // all the failures.
        QCOMPARE(stored(), rowCounts(m_compiled));
    }

    // The same for seeding the demo clinic again over changed price lists and account.
    void failedSeedKeepsTheServerAsItWas()
    {
        CY_SCRATCH_SERVER(scratch);
        auto central = scratch.connect();
        QString error;
        QVERIFY2(kb::DemoSeeder(m_compiled, m_cipher).seed(*central, QStringLiteral("1.0.0"), &error), qPrintable(error));
        QSqlQuery q(central->database());
        // Each change is one that seeding would undo, so a partly kept seed would differ from the
        // snapshot taken afterwards.
        for (const char *change : {"UPDATE herb_shop SET price = 99", "DELETE FROM ope_shop WHERE OpeId > 3",
                                   "UPDATE [user] SET pwd = 'old'", "UPDATE version SET version = '0.9'"})
            QVERIFY2(central->exec(q, Sql(change), &error), qPrintable(error));
        // Each query is ordered by its ids, so equal contents give equal text whatever order the
        // server stores the rows in.
        const auto stored = [&] {
            QString text;
            for (const char *select : {"SELECT shopId, Id, price FROM herb_shop ORDER BY shopId, Id",
                                       "SELECT shopId, OpeId, price FROM ope_shop ORDER BY shopId, OpeId",
                                       "SELECT id, name FROM shop ORDER BY id", "SELECT shopId, userid, pwd FROM [user] ORDER BY id",
                                       "SELECT version, flag FROM version ORDER BY flag"})
                text += testsupport::rowsText(central->read(Sql(select)));
            return text;
        };
        // Taken after the changes: a failed seed must leave the altered prices, password and
        // version, not the freshly seeded ones.
        const QString before = stored();
        int failed = 0;
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) {
                central->setFaultPlan(plan);
                const bool seeded = kb::DemoSeeder(m_compiled, m_cipher).seed(*central, QStringLiteral("1.0.0"), &error);
                central->setFaultPlan({});
                return seeded;
            },
            [&] { return stored() == before; }, testsupport::NthStatement::Counting::Texts, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(failed >= 10);
        // The version was set to 0.9 above, so reading 1.0.0 proves that a seed finally went
        // through.
        QCOMPARE(rows(*central, Sql("SELECT version FROM version WHERE flag = 2")), QList<QStringList>{{QStringLiteral("1.0.0")}});
    }
};

// Runs with a core application and no GUI. The include that follows brings in the meta-object
// code, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestKbBuild)
#include "tst_kbbuild.moc"
