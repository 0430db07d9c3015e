/*
 * Checks how rule, formula and name tables are read from a database into the structures that
 * scoring and display use. Each test gets a scratch server, writes its own rows, loads them
 * through KnowledgeBase or CatalogHerbGroups and then looks at the results and the errors
 * reported. Much of it concerns state between calls: a loaded rule table is kept, an open formula
 * result is reused for the same finding, and alias loads add up. Row order inside a test therefore
 * matters, since later steps build on what earlier ones wrote.
 */
#include "data/DbConnection.h"
#include "engine/FormulaGroups.h"
#include "engine/KnowledgeBase.h"
#include "support/ScratchServer.h"

#include <QSqlQuery>
#include <QTest>

using testsupport::ScratchServer;

namespace {

// Shows groups as tag:id pairs in the order they were delivered, so one string comparison covers
// content and order.
QString shown(const QList<HerbGroup> &groups)
{
    QStringList out;
    for (const HerbGroup &g : groups)
        out << QStringLiteral("%1:%2").arg(g.tag).arg(g.id);
    return out.join(u' ');
}

// Builds one rule row with a different text in every column, so that two columns swapped while
// reading would be noticed. AcuId is ten times the id for the same reason. Passing an invalid
// QVariant as symIdStr stores NULL.
Sql synRow(int id, int isOpen, const QVariant &symIdStr = QStringLiteral("1100000001"))
{
    return Sql(QStringLiteral("INSERT INTO ai_tcm.syn (ID,Name,[OR],Weight,SymIdStr,DifferentialDiagnosisIdStr,"
                              "CardinalSymptomIdStr,SymModIdStr,Dep1,Dep2,HintContent,NegativeSymIdStr,"
                              "DecWeightSymIdStr,MatchModFlag,ModPreIdStr,Tre,Pre,AcuId,reference,IsOpen) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {id, QStringLiteral("证候%1").arg(id), "1", "30", symIdStr, "00500002", "11000001", "01000003&02000004",
                "5", "6,7", "hint", "neg", "00100009", "01", "0", "治法", "12,方", id * 10, "来源", isOpen});
}

// Stored names in these tests are hexadecimal UTF-8; the program's cipher is tested with the data layer.
std::optional<QString> fromHex(const QString &stored)
{
    // An empty text or an odd number of digits cannot be a stored name and gives no value, which
    // is how a decoder tells its caller that decoding failed.
    if (stored.isEmpty() || stored.size() % 2)
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromHex(stored.toLatin1()));
}

QString hex(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex());
}

} // namespace

class TestKnowledge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Data for initTestCase is global in Qt Test: every test slot runs once for each server row
    // added here.
    void initTestCase_data() { testsupport::addServerRows(); }

    // Follows one KnowledgeBase through an empty load, a real load and a repeated load. An empty
    // result must not count as loaded, or the rows written next would never be seen.
    void syndromesLoadOnceInIdOrder()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        KnowledgeBase kb;
        // An empty table loads nothing and is read again next time.
        QVERIFY(kb.LoadData(dm));
        QCOMPARE(kb.syndromes().MaxId(), 0);

        // Written out of order, with id 20 closed and id 40 without main symptoms, to show
        // sorting, filtering and the reading of NULL.
        QVERIFY(dm.writeAll({synRow(30, 1), synRow(10, 1), synRow(20, 0), synRow(40, 1, QVariant())}));
        QVERIFY(kb.LoadData(dm));
        const QList<TDisease> &t = kb.syndromes().DiseaseStuc();
        // MaxId is the number of rules loaded, not the largest id: three open rules give 3
        // although the last one has id 40. Positions in the list start at 0.
        QCOMPARE(kb.syndromes().MaxId(), 3);
        QCOMPARE(t[0].Id, 10);
        QCOMPARE(t[1].Id, 30);
        QCOMPARE(t[2].Id, 40);
        QCOMPARE(t[2].SymIdStr, QString()); // NULL reads as empty
        const TDisease &d = t[0];
        QCOMPARE(d.Name, QStringLiteral("证候10"));
        QCOMPARE(d.ORValue, QStringLiteral("1"));
        QCOMPARE(d.Weight, QStringLiteral("30"));
        QCOMPARE(d.DifferentialDiagnosis, QStringLiteral("00500002"));
        QCOMPARE(d.CardinalSymptom, QStringLiteral("11000001"));
        QCOMPARE(d.SymModIdStr, QStringLiteral("01000003&02000004"));
        QCOMPARE(d.Dep1 + u'|' + d.Dep2, QStringLiteral("5|6,7"));
        QCOMPARE(d.HintContent + d.NegativeSymIdStr, QStringLiteral("hintneg"));
        QCOMPARE(d.DecWeightSymIdStr, QStringLiteral("00100009"));
        QCOMPARE(d.MatchModFlagStr, QStringLiteral("01"));
        QCOMPARE(d.ModPreIdStr, QStringLiteral("0"));
        QCOMPARE(d.Tre + u'|' + d.Pre, QStringLiteral("治法|12,方"));
        QCOMPARE(d.AcuId, 100);
        QCOMPARE(d.reference, QStringLiteral("来源"));
        QCOMPARE(d.MatchSymIdFlag, 0);
        QVERIFY(d.TestResultSymIdStr.isEmpty());

        // Loaded rules score through the compiled index.
        ScoreRequest r;
        // Code 00001 fills the main group for 30 points, and 00003 meets the bonus 01000003 for
        // another 10, which makes 40. Department 7 is found in Dep2, which holds 6,7. Syndrome 40
        // has no main symptoms and is not among the candidates, so ids 10 and 30 tie.
        r.codes = QStringList{"00001", "00003"};
        r.depStr = QStringLiteral("7");
        const ScoreResult result = kb.syndromes().GetIllBySymLst(r);
        QCOMPARE(result.candidates.size(), 2);
        QCOMPARE(result.candidates[0].Id, 30); // full tie: the later syndrome first
        QCOMPARE(result.candidates[0].SymWeight, 40);

        // A loaded table is kept.
        QVERIFY(dm.write(synRow(50, 1)));
        QVERIFY(kb.LoadData(dm));
        // The row with id 50 is in the database but not in memory, so the count stays at 3.
        QCOMPARE(kb.syndromes().MaxId(), 3);
        QVERIFY(s.errors().reports.isEmpty());
    }

    // A missing table has to end in false, an empty rule list and exactly one reported error.
    void failedReadLoadsNothing()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(s.gateway().write(Sql("DROP TABLE ai_tcm.syn")));
        KnowledgeBase kb;
        QVERIFY(!kb.LoadData(s.gateway()));
        QCOMPARE(kb.syndromes().MaxId(), 0);
        QCOMPARE(s.errors().messages(), QStringList{TDMServer::NetworkErrorText});
    }

    // Shows when CatalogHerbGroups queries again and when it replays the result it holds. The
    // steps depend on each other, because the finding asked for last decides which of the two
    // happens.
    void sameFindingReusesTheOpenGroups()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // symLen is set to the id, so the row added later also has the larger length.
        const auto insert = [&](int id, int symId) {
            return dm.write(Sql("INSERT INTO ai_tcm.pre_herb_grp (id,symId,type,pre,herIds,symLen) VALUES (?,?,?,?,?,?)",
                                  {id, symId, 9, "方", "1,桂枝,9,g", id}));
        };
        QVERIFY(insert(1, 7));
        CatalogHerbGroups source(dm);
        QList<HerbGroup> groups;
        const auto collect = [&](const HerbGroup &g) { groups << g; };
        QVERIFY(GetHerbGrp(source, QStringLiteral("7"), {}, collect));
        QCOMPARE(shown(groups), QStringLiteral("2:1"));

        QVERIFY(insert(2, 7));
        groups.clear();
        QVERIFY(GetHerbGrp(source, QStringLiteral("7"), {}, collect));
        QCOMPARE(shown(groups), QStringLiteral("2:1")); // the open result, read again from its first row

        groups.clear();
        // Asking for finding 8, which has no rows yet, gives up the open result for 7. The next
        // request for 7 therefore queries again and sees both rows, the later one first.
        QVERIFY(GetHerbGrp(source, QStringLiteral("8"), {}, collect));
        QVERIFY(GetHerbGrp(source, QStringLiteral("7"), {}, collect));
        QCOMPARE(shown(groups), QStringLiteral("2:2 2:1"));
        // An empty finding succeeds and delivers nothing, so the two groups collected before
        // remain.
        QVERIFY(GetHerbGrp(source, QString(), {}, collect));
        QCOMPARE(groups.size(), 2);
        QVERIFY(s.errors().reports.isEmpty());

        // A failed read is told and shows nothing; it is not kept as the finding's groups.
        dm.setCentralFaultPlan([](const QString &) { return DbConnection::Fault::Fail; });
        QVERIFY(GetHerbGrp(source, QStringLiteral("8"), {}, collect));
        dm.setCentralFaultPlan({});
        QCOMPARE(groups.size(), 2);
        QCOMPARE(s.errors().messages(), QStringList{TDMServer::NetworkErrorText});
        QVERIFY(insert(3, 8));
        QVERIFY(GetHerbGrp(source, QStringLiteral("8"), {}, collect));
        // The first two groups are left from the earlier steps; mid(2) looks at what the last call
        // added. Had the failed read been kept for finding 8, nothing would appear here.
        QCOMPARE(shown(groups.mid(2)), QStringLiteral("2:3"));
    }

    // Fills the local alias table directly, loads it with the hexadecimal decoder and then checks
    // filtering, order and each kind of lookup.
    void aliasesLoadAndLookUp()
    {
        CY_SCRATCH_SERVER(s);
        {
            // The block ends before the load, so the local handle used for writing has gone out of
            // scope by then.
            auto local = DbConnection::localSqlite(s.paths().localSqliteFile(), false);
            QString error;
            QVERIFY2(local->open(&error), qPrintable(error));
            // Several rows share id 7 on purpose, so a lookup has to choose by type, class and
            // tags and not by id alone. One strLen is 3 for a name of two characters, which puts
            // it behind the other standard name.
            const QList<QVariantList> rows = {
                // type, id, name, pinyin, ids, classid, stdTag, PrimaryTag, strLen
                {1, 7, "头痛剧烈", "ttjl", "12,345", 1, "0", "1", 4},
                {1, 7, "头痛", "tt", "", 1, "1", "0", 2},
                {1, 7, "头疼", "tt", "", 1, "1", "0", 3},
                {1, 8, "隐藏", "yc", "", -1, "1", "1", 2},
                {3, 9, "类三", "ls", "", 1, "1", "0", 2},
                {8, 7, "头风", "tf", "", 9, "1", "0", 2},
                {2, 7, "风寒证", "fhz", "", 10, "1", "0", 3},
                {4, 21, "合谷", "hg", "", 0, "0", "0", 2},
                {1, 22, "乏力", "fl", "", 1, "1", "0", 2},
            };
            for (const QVariantList &r : rows) {
                QSqlQuery q(local->database());
                QVERIFY2(local->exec(q, Sql("INSERT INTO aliases (type,id,name2,pinyin,ids,classid,stdTag,PrimaryTag,"
                                            "strLen,childTag,exTag,gender,mutex) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                            {r[0], r[1], hex(r[2].toString()), r[3], r[4], r[5], r[6], r[7], r[8], "0",
                                             "1", "3", "22"}),
                                     &error),
                         qPrintable(error));
            }
        }
        KnowledgeBase kb;
        QVERIFY(kb.GetAliases(s.gateway(), 1, fromHex));
        // A reference to the list inside kb, so it also shows the effect of the second load at the
        // end.
        const AliasList &a = kb.aliases();
        QCOMPARE(a.size(), 7); // classid -1 and type 3 are not read
        // The shortest strLen comes first and the longest last, although the longest name was
        // written first.
        QCOMPARE(a.items().first().name.size(), 2);
        QCOMPARE(a.items().last().name, QStringLiteral("头痛剧烈"));
        const TAliease &first = a.items().first();
        QCOMPARE(first.pinyin, first.pinyin.toUpper());
        // Gender 3, mutex 22, childTag 0 and extag 1, joined in that order.
        QCOMPARE(first.gender + first.mutex + first.childTag + first.extag, QStringLiteral("32201"));

        // The standard name wins over the longer one without the standard tag. Id 8 was filtered
        // out while loading, so its name is empty and its primary tag falls back to 0 although the
        // stored row says 1.
        QCOMPARE(a.GetSymNameById("7"), QStringLiteral("头痛"));
        QCOMPARE(a.GetSymNameById("8"), QString());
        QCOMPARE(a.GetPrimaryTagById("7"), QStringLiteral("0"));
        QCOMPARE(a.GetPrimaryTagById("8"), QStringLiteral("0"));
        // The second argument picks among the rows with id 7: 9 finds the one of class 9, 10 the
        // one of class 10, and 11, for which there is none, ends at the finding's standard name.
        QCOMPARE(a.GetSymName(7, "9"), QStringLiteral("头风"));
        QCOMPARE(a.GetSymName(7, "10"), QStringLiteral("风寒证"));
        QCOMPARE(a.GetSymName(7, "11"), QStringLiteral("头痛"));
        QCOMPARE(a.GetAcuName(21), QStringLiteral("合谷"));
        // Id 22 exists, but as a finding, so it is no acupoint name.
        QCOMPARE(a.GetAcuName(22), QString());

        // A repeated load appends again.
        QVERIFY(kb.GetAliases(s.gateway(), 1, fromHex));
        // 7 entries from the first load and 7 from the second; the list is not cleared in between.
        QCOMPARE(a.size(), 14);
    }
};

QTEST_GUILESS_MAIN(TestKnowledge)
#include "tst_knowledge.moc"
