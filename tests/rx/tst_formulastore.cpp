// What the formula editor reads, on the knowledge base built from kb/ and on
// both central servers: formulas local first and from the central catalogue
// for the ids the local table lacks, reference formulas, adjustments and
// acupoints of a syndrome.
#include "data/DbConnection.h"
#include "rx/FormulaStore.h"
#include "session/ClinicSession.h"
#include "support/KnowledgeWorld.h"

#include <QTest>

namespace {

// Parses a stored herb list with FormulaEditor::readHerbs and keeps just the names in list order,
// so a comparison covers which herbs come and in what order, but not their ids or doses.
QStringList herbNames(const QString &list)
{
    QStringList names;
    for (const rules::HerbEntry &h : FormulaEditor::readHerbs(list))
        names << h.name;
    return names;
}

FormulaStore storeOf(testsupport::KnowledgeWorld &world)
{
    return FormulaStore(world.session().db(), world.session().sqlLiteTag(), world.cipher());
}

const QStringList MaHuang{"麻黄", "桂枝", "苦杏仁", "炙甘草"};
const QStringList GuiZhi{"桂枝", "白芍", "生姜", "大枣", "炙甘草"};

} // namespace

class TestFormulaStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global test data: Qt runs each test function of the class once for every
    // server row.
    void initTestCase_data() { testsupport::addServerRows(); }

    void formulasLocalThenCentral()
    {
        CY_KNOWLEDGE_WORLD(world);
        FormulaStore store = storeOf(world);
        // The result follows the order of the ids asked for, not the order in the table: 2 first
        // gives its five herbs, then the four of 1. Herbs in both formulas, such as 桂枝, stay
        // twice. A failed read becomes "?" instead of an access to an empty optional.
        QCOMPARE(herbNames(store.formulaHerbs({"2", "1"}).value_or("?")), GuiZhi + MaHuang);
        // Ids are values, never statement text.
        QCOMPARE(herbNames(store.formulaHerbs({"1) OR (1=1", "9999", "1"}).value_or("?")), MaHuang);
        {
            auto local = DbConnection::localSqlite(world.server().paths().localSqliteFile(), false);
            QString error;
            QVERIFY2(local->open(&error), qPrintable(error));
            // Removing formula 1 from the local table alone makes it an id that the store has to
            // fetch from the central catalogue.
            QVERIFY(local->write(Sql(QStringLiteral("DELETE FROM pre WHERE preid = ?"), {1})));
        }
        // One call now mixes both sources, 2 from the local table and 1 from the central one, and
        // the requested order must survive the merge.
        QCOMPARE(herbNames(store.formulaHerbs({"2", "1"}).value_or("?")), GuiZhi + MaHuang);
        // Here no requested id is left locally, so the whole answer is central.
        QCOMPARE(herbNames(store.formulaHerbs({"1"}).value_or("?")), MaHuang);
        QVERIFY2(world.server().errors().reports.isEmpty(), qPrintable(world.server().errors().messages().join(u'\n')));
    }

    void syndromeReads()
    {
        CY_KNOWLEDGE_WORLD(world);
        FormulaStore store = storeOf(world);
        const int synId = world.syndromeId("风寒束表证").toInt();

        const std::optional<QList<ReferenceFormula>> formulas = store.referenceFormulas(synId);
        QVERIFY(formulas);
        QStringList names;
        for (const ReferenceFormula &f : *formulas)
            names << f.name;
        QCOMPARE(names, (QStringList{"麻黄汤", "荆防败毒散", "杏苏散"}));
        QCOMPARE(herbNames(formulas->first().herbs), MaHuang);
        // The fallback list holds one default element, so a failed read would give size 1. Size 0
        // therefore proves a read that succeeded and found nothing.
        QCOMPARE(store.referenceFormulas(999999).value_or(QList<ReferenceFormula>{{}}).size(), 0);

        const std::optional<QList<FormulaAdjustment>> adjustments = store.adjustments(synId, 1);
        QVERIFY(adjustments);
        QCOMPARE(adjustments->size(), 3);
        const FormulaAdjustment &cough = adjustments->first();
        QCOMPARE(cough.findings, "咳嗽或痰白清稀");
        // The condition keeps finding ids joined by a bar where the readable text says 或.
        QCOMPARE(cough.condition, world.findingId("咳嗽") + u'|' + world.findingId("痰白清稀"));
        QCOMPARE(cough.adds.size(), 2);
        QCOMPARE(cough.adds[0].name, "紫苏子");
        QCOMPARE(store.adjustments(synId, 2).value_or(QList<FormulaAdjustment>{{}}).size(), 0);

        const std::optional<QString> points = store.acupoints(synId, world.findingId("发热").toInt());
        QVERIFY(points && !points->isEmpty());
        // Entries are separated by bars, and each must split into exactly two comma fields.
        for (const QString &entry : points->split(u'|'))
            QCOMPARE(entry.split(u',').size(), 2);
        QCOMPARE(store.acupoints(synId, 999999).value_or("?"), QString());
        QVERIFY(world.server().errors().reports.isEmpty());
    }

    // The adjustments a patient's findings meet, read and then filtered.
    void adjustmentsForFindings()
    {
        CY_KNOWLEDGE_WORLD(world);
        FormulaStore store = storeOf(world);
        const int synId = world.syndromeId("风寒束表证").toInt();
        const QStringList codes{rules::FmtId(world.findingId("痰白清稀")), rules::FmtId(world.findingId("肢体困重"))};
        // The patient has 痰白清稀 but not 咳嗽. One side of the first adjustment's bar is enough to
        // meet it, and the filtered entry then names just the finding that is present.
        const QList<FormulaAdjustment> met = adjustmentsMet(store.adjustments(synId, 1).value_or(QList<FormulaAdjustment>{}), codes,
                                                            world.session().knowledge().aliases());
        QCOMPARE(met.size(), 2);
        QCOMPARE(met[0].findings, "痰白清稀");
        QCOMPARE(met[1].findings, "肢体困重");
    }
};

QTEST_GUILESS_MAIN(TestFormulaStore)
#include "tst_formulastore.moc"
