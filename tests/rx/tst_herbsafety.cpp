// The safety check of the herbs of both pads: incompatible pairs by id through
// the listed forms, taboos by exact finding id, pregnancy, maximum doses and
// toxicity; on small rules made here and on the shipped knowledge base.
#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "engine/AliasList.h"
#include "rx/SafetyChecker.h"
#include "support/KnowledgeWorld.h"

#include <QTest>

using Kind = SafetyWarning::Kind;
using Level = SafetyWarning::Level;

namespace {

// Two herbs with a taboo and a pair, a toxic herb and a herb for pregnancy rules.
struct SmallRules
{
    HerbRules rules;
    HerbPriceCatalogue catalogue;
    AliasList aliases;

    SmallRules()
    {
        // Registers one herb under the same id in two tables: name, taboo and unit go to the
        // catalogue, the safety data to the rules. The checker is given both, so the ids must
        // agree.
        auto herb = [this](const QString &id, const QString &name, const QString &taboo, HerbRules::Safety safety) {
            CatalogueItem item;
            item.id = id;
            item.classId = QStringLiteral("1");
            item.name = name;
            item.taboo = taboo;
            item.units = QStringLiteral("g");
            catalogue.append(item);
            rules.setSafety(id, safety);
        };
        // The first safety number is the maximum dose in thousandths of a gram: 10000 is 10 g,
        // which is why 10 passes and 10.001 warns in the dose test. Grade and pregnancy are left
        // at their defaults.
        herb("1", "黄芩", "112,5", {10000});
        herb("2", "附子", "", {15000, HerbRules::Grade::Toxic, HerbRules::Pregnancy::Caution});
        herb("3", "半夏", "", {9000, HerbRules::Grade::Toxic});
        herb("4", "红花", "", {10000, HerbRules::Grade::None, HerbRules::Pregnancy::Caution});
        herb("5", "三棱", "", {10000, HerbRules::Grade::None, HerbRules::Pregnancy::Forbidden});
        herb("6", "大枣", "", {15000});
        rules.addPair(QStringLiteral("十八反"), "2", "3");
        rules.addPregnancyFinding(QStringLiteral("301"));
        // Finding 5 is a taboo of 黄芩 but gets no alias, so its warning can only show the id. The
        // first element spells out std::pair because the braced ones after it cannot supply the
        // element type themselves.
        for (const auto &[id, name] : {std::pair{"12", "口渴"}, {"112", "便溏"}, {"301", "妊娠期"}}) {
            TAliease alias;
            alias.types = QStringLiteral("1");
            alias.id = QString::fromLatin1(id);
            alias.name = QString::fromUtf8(name);
            alias.stdTag = QStringLiteral("1");
            aliases.append(alias);
        }
    }

    QList<SafetyWarning> check(const QList<RxHerb> &herbs, const PatientFacts &patient = {}) const
    {
        return SafetyChecker(rules, catalogue, aliases).check(herbs, patient);
    }
};

// The defaults describe a herb in grams on the first row of pad 1, so a test states only what
// matters to it.
RxHerb rx(const QString &id, const QString &name, const QString &dose, int order = 1, int row = 0, const QString &unit = QStringLiteral("g"))
{
    return {id, name, dose, unit, order, row};
}

// Writes each warning as level:kind:herbs, with a plus between herbs and a space between warnings.
// The order of the warnings is thus part of every comparison, and no warnings give an empty
// string.
QString summary(const QList<SafetyWarning> &warnings)
{
    QStringList out;
    for (const SafetyWarning &w : warnings)
        out << SafetyWarning::levelText(w.level) + u':' + SafetyWarning::kindText(w.kind) + u':' + w.herbs.join(u'+');
    return out.join(u' ');
}

} // namespace

class TestHerbSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doseAgainstMaximum_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dose");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below") << "1" << "9.999" << "g" << "";
        // The maximum itself is allowed: 10 g of 黄芩 against 10000 thousandths gives nothing, and
        // one thousandth more warns.
        QTest::newRow("at") << "1" << "10" << "g" << "";
        QTest::newRow("above") << "1" << "10.001" << "g" << "warn:dose:黄芩";
        QTest::newRow("toxic within") << "3" << "9" << "g" << "info:toxicity:半夏";
        // For a toxic herb the excess changes the level, not the kind: 半夏 is marked info at 9 g,
        // its maximum, and block at 12 g, with no separate dose warning.
        QTest::newRow("toxic above") << "3" << "12" << "g" << "block:toxicity:半夏";
        // 大枣 has a maximum of 15 g, but 20 枚 is a count, so the two numbers are not compared.
        QTest::newRow("pieces are not grams") << "6" << "20" << "枚" << "";
        // A dose still empty while the user types is skipped, not read as zero or reported.
        QTest::newRow("not a number yet") << "1" << "" << "g" << "";
    }
    void doseAgainstMaximum()
    {
        QFETCH(QString, id);
        QFETCH(QString, dose);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        const SmallRules s;
        QCOMPARE(summary(s.check({rx(id, s.catalogue.GetHerbNameById(id), dose, 1, 0, unit)})), expected);
    }

    // Taboo ids are compared whole: the taboo "112,5" is not the finding 12.
    void tabooByExactId_data()
    {
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "";
        // A plain text search would find 12 inside "112,5"; split at the comma the taboo holds 112
        // and 5 only.
        QTest::newRow("12 is not 112") << QStringList{"12"} << "";
        QTest::newRow("112") << QStringList{"112"} << "【便溏】 不宜用 【黄芩】";
        // Finding 7 is no taboo and adds nothing. Finding 5 matches, and its id stands in the text
        // where a name would be.
        QTest::newRow("5 among others") << QStringList{"7", "5"} << "【5】 不宜用 【黄芩】";
    }
    void tabooByExactId()
    {
        QFETCH(QStringList, findings);
        QFETCH(QString, expected);
        const SmallRules s;
        // 9 g is below the 10 g maximum of 黄芩, and gender and age are empty, so nothing but a
        // taboo can raise a warning here.
        const QList<SafetyWarning> warnings = s.check({rx("1", "黄芩", "9")}, {QSet<QString>(findings.begin(), findings.end()), {}, {}});
        QCOMPARE(warnings.isEmpty() ? QString() : warnings.first().text, expected);
        QVERIFY(warnings.size() <= 1);
        if (!warnings.isEmpty())
            QCOMPARE(warnings.first().level, Level::Warn);
    }

    void pregnancy_data()
    {
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pregnant") << QStringList{"301"} << "女" << "30" << "warn:pregnancy:红花 warn:pregnancy:三棱";
        // A recorded pregnancy finding is enough by itself; gender and age are not needed to raise
        // both herbs to warn.
        QTest::newRow("pregnancy finding whatever the age") << QStringList{"301"} << "" << "" << "warn:pregnancy:红花 warn:pregnancy:三棱";
        // Without the finding, gender and age only suggest a possible pregnancy, so 三棱 (Forbidden)
        // gets an info and 红花 (Caution) gets nothing. The age is read although 岁 follows the
        // number.
        QTest::newRow("child-bearing age: forbidden herbs only, as a caution") << QStringList() << "女" << "35岁" << "info:pregnancy:三棱";
        QTest::newRow("fifteen") << QStringList() << "女" << "15" << "info:pregnancy:三棱";
        // Age 15 still counts as child-bearing and 50 no longer does.
        QTest::newRow("fifty") << QStringList() << "女" << "50" << "";
        QTest::newRow("a man") << QStringList() << "男" << "30" << "";
        // A missing age is not taken as child-bearing age, so a woman without one gets no caution.
        QTest::newRow("no age") << QStringList() << "女" << "" << "";
    }
    void pregnancy()
    {
        QFETCH(QStringList, findings);
        QFETCH(QString, gender);
        QFETCH(QString, age);
        QFETCH(QString, expected);
        const SmallRules s;
        const QList<SafetyWarning> warnings =
            s.check({rx("4", "红花", "6", 1, 0), rx("5", "三棱", "6", 1, 1)}, {QSet<QString>(findings.begin(), findings.end()), gender, age});
        QCOMPARE(summary(warnings), expected);
    }

    // A pair on one pad, across pads, and named once however many rows hold it.
    void pairsAcrossPads()
    {
        const SmallRules s;
        // 附子 also carries a pregnancy caution, but the default patient has no finding, gender or
        // age, so it stays silent. 9 g is exactly the maximum of 半夏, hence info and not a second
        // block. The block comes before the marks.
        QList<SafetyWarning> w = s.check({rx("2", "附子", "9", 1, 0), rx("3", "半夏", "9", 2, 4)});
        QCOMPARE(summary(w), QStringLiteral("block:十八反:附子+半夏 info:toxicity:附子 info:toxicity:半夏"));
        QCOMPARE(w.first().text, QStringLiteral("【附子】 与 【半夏】 违反中药 十八反原则，不宜同用"));
        // Each entry is pad and row, in the order of the herbs: 附子 on pad 1 row 0, 半夏 on pad 2 row
        // 4.
        QCOMPARE(w.first().rows, (QList<std::pair<int, int>>{{1, 0}, {2, 4}}));
        w = s.check({rx("2", "附子", "9", 1, 0), rx("3", "半夏", "9", 1, 1), rx("3", "半夏", "9", 2, 0)});
        // 半夏 stands on both pads, giving two row combinations with 附子, yet the pair is reported
        // once.
        QCOMPARE(std::count_if(w.begin(), w.end(), [](const SafetyWarning &x) { return x.kind == Kind::Incompatible18; }), 1);
        QVERIFY(s.check({rx("2", "附子", "9"), rx("2", "附子", "9", 2)}).size() == 2); // the same herb twice is no pair
    }

    // These global rows apply to the whole class, so the tests on the small rules also repeat for
    // each server.
    void initTestCase_data() { testsupport::addServerRows(); }

    // Every pair of the shipped incompatibilities, each side with each of its
    // listed forms, is flagged on one pad and across the two pads; herbs whose
    // name merely contains a paired herb are not.
    void everyShippedPairIsFlagged()
    {
        CY_KNOWLEDGE_WORLD(world);
        // The clinic is seeded before the checker is built, because the checker takes its rules
        // and prices from the session.
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        ClinicSession &session = world.session();
        const SafetyChecker checker(session.herbRules(), session.prices(), session.knowledge().aliases());
        QHash<QString, QStringList> forms; // base name -> names
        // Groups all names of a herb under its base name. A herb with an empty formOf is its own
        // base, so the base name is in its list as well.
        for (const kb::Herb &h : world.model().herbs)
            forms[h.formOf.isEmpty() ? h.name : h.formOf] << h.name;
        int pairs = 0;
        for (const kb::Incompatibility &i : world.model().incompatibilities) {
            const Kind kind = i.kind == u"十八反" ? Kind::Incompatible18 : Kind::Incompatible19;
            for (const QString &against : i.against) {
                for (const QString &a : forms.value(i.herb)) {
                    for (const QString &b : forms.value(against)) {
                        // The first herb stays on pad 1 and the second goes to pad 1, then pad 2,
                        // so every combination of forms is checked and counted twice.
                        for (int second : {1, 2}) {
                            const QList<SafetyWarning> w = checker.check({rx(world.herbId(a), a, "0.1"), rx(world.herbId(b), b, "0.1", second)}, {});
                            // Toxicity marks may accompany the pair, so one matching warning among
                            // them suffices, but it must block, have the right kind and name
                            // exactly these two forms in this order.
                            const bool flagged = std::any_of(w.begin(), w.end(), [&](const SafetyWarning &x) {
                                return x.kind == kind && x.level == Level::Block && x.herbs == QStringList{a, b};
                            });
                            QVERIFY2(flagged, qPrintable(QStringLiteral("%1 + %2 on pads 1 and %3: %4").arg(a, b).arg(second).arg(summary(w))));
                            ++pairs;
                        }
                    }
                }
            }
        }
        // With an empty knowledge base the loops above would pass without checking anything. Each
        // combination counts twice, so this asks for more than 60 of them.
        QVERIFY(pairs > 2 * 60);

        // Returns the kind of the first blocking warning, or an empty string when nothing blocks;
        // infos on toxic herbs do not count as a pair.
        const auto pairOf = [&](const QString &a, const QString &b) {
            const QList<SafetyWarning> w = checker.check({rx(world.herbId(a), a, "0.1"), rx(world.herbId(b), b, "0.1")}, {});
            const auto it = std::find_if(w.begin(), w.end(), [](const SafetyWarning &x) { return x.level == Level::Block; });
            return it == w.end() ? QString() : SafetyWarning::kindText(it->kind);
        };
        QCOMPARE(pairOf("白附子", "半夏"), QString());   // 白附子 is no 附子
        QCOMPARE(pairOf("白附子", "法半夏"), QString());
        QCOMPARE(pairOf("红参", "五灵脂"), QStringLiteral("十九畏"));
        QCOMPARE(pairOf("生晒参", "五灵脂"), QStringLiteral("十九畏"));
        QCOMPARE(pairOf("制附子", "姜半夏"), QStringLiteral("十八反"));
        QCOMPARE(pairOf("炙甘草", "红大戟"), QStringLiteral("十八反"));
        QCOMPARE(pairOf("瓜蒌子", "制草乌"), QStringLiteral("十八反"));
        QCOMPARE(pairOf("巴豆霜", "牵牛子"), QStringLiteral("十九畏"));
        // 太子参 shares the character 参 with ginseng names, but a shared character does not make it a
        // form of a herb paired with 藜芦.
        QCOMPARE(pairOf("太子参", "藜芦"), QString());
    }

    // A classic formula at its usual doses, without an incompatible pair, warns of
    // nothing: its toxic herbs are marks (Info) only.
    void classicFormulasWarnOfNothing()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        ClinicSession &session = world.session();
        const SafetyChecker checker(session.herbRules(), session.prices(), session.knowledge().aliases());
        int checked = 0;
        for (const kb::Formula &f : world.model().formulas) {
            QList<RxHerb> herbs;
            // The list's size before the append becomes the row, so herbs are numbered from 0 in
            // formula order.
            for (const kb::HerbDose &hd : f.herbs)
                herbs << rx(world.herbId(hd.herb), hd.herb, hd.dose, 1, int(herbs.size()));
            // A man of 40 without findings rules out pregnancy warnings and taboos, leaving pairs
            // and doses as what could still warn.
            QList<SafetyWarning> warnings = checker.check(herbs, {{}, QStringLiteral("男"), QStringLiteral("40")});
            // Toxic herbs within their maximum give infos. Dropping these leaves only warn and
            // block, which must not occur.
            warnings.removeIf([](const SafetyWarning &w) { return w.level == Level::Info; });
            QVERIFY2(warnings.isEmpty(), qPrintable(f.name + u' ' + summary(warnings)));
            ++checked;
        }
        QCOMPARE(checked, world.model().formulas.size());
    }
};

QTEST_MAIN(TestHerbSafety)
#include "tst_herbsafety.moc"
