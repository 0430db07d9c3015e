// The consultation without its widgets, over the knowledge base built from kb/
// on both central servers: searches, entry paths, the analysis and its result,
// stored visits.
#include "consult/ConsultationPresenter.h"
#include "consult/ScreenLinks.h"
#include "data/TDMServer.h"
#include "support/KnowledgeWorld.h"

#include <QSignalSpy>
#include <QTest>

using analysis::Area;

namespace {

// What the consultation hands to the prescription screens.
struct RecordingLinks : FormulaOpener, OrderForms
{
    // Writes the group id and the syndrome id side by side, so a mix-up of the two shows in the
    // recorded text.
    void openFormulaGroup(const FormulaSlot &slot, const QString &synName, const QString &primaryId) override
    {
        opened << QStringLiteral("group %1 syn %2 %3 primary %4").arg(slot.group.id).arg(slot.synId).arg(synName, primaryId);
    }
    // Lines count from 1, hence the line - 1; the caller must pass a line that the card has, since
    // the index is not checked here.
    void openCardFormula(const SyndromeCard &card, int line, const QString &) override
    {
        opened << QStringLiteral("card %1 line %2 %3").arg(card.id).arg(line).arg(card.formulas[line - 1].name);
    }
    void openReferenceFormulas(int synId, const QString &title, const QString &) override
    {
        opened << QStringLiteral("reference %1 %2").arg(synId).arg(title);
    }
    // Clearing and loading go into the same list as the openings, so a test can also check the
    // order of the calls.
    void clearOrders() override { opened << QStringLiteral("clear"); }
    void loadOrder(const QString &piece) override { opened << QStringLiteral("order ") + piece; }
    // The remaining order-form calls answer with empty values and leave no trace in opened.
    QString blockingMessage() const override { return {}; }
    QString content() const override { return {}; }
    Money fee() const override { return {}; }

    QStringList opened;
};

// One consultation as a test drives it: a presenter on the world's session, spies on its notices
// and results, and helpers that turn its state into plain names to compare.
class Consultation
{
public:
    explicit Consultation(testsupport::KnowledgeWorld &world, const QString &gender = QStringLiteral("男"),
                          const QString &age = QStringLiteral("30"))
        : world(world)
        , presenter(world.session())
        , notices(&presenter, &ConsultationPresenter::notice)
        , results(&presenter, &ConsultationPresenter::resultChanged)
    {
        // The patient is set on the session that the world owns, not on the presenter, so a test
        // can change it later through world.session(). The default is a man, which keeps women's
        // findings out of the search.
        world.session().setPatient({0, QStringLiteral("王五"), gender, age});
    }

    // Types text into the finding search and picks the entry of that name; false when it is not offered.
    bool enter(const QString &text, const QString &name)
    {
        // The row number is valid for the current result list, so the search, the lookup and the
        // choice must follow each other. True means that the entry was offered and chosen, not
        // that the finding was added: a rule of the presenter may still turn it down.
        presenter.searchFindings(text);
        const int row = rowOf(name);
        if (row < 0)
            return false;
        presenter.chooseResult(row);
        return true;
    }
    int rowOf(const QString &name) const
    {
        // The cast lets these const helpers reach searchResults(); they just read the entries.
        const QList<TAliease> &entries = const_cast<ConsultationPresenter &>(presenter).searchResults().entries();
        for (int i = 0; i < entries.size(); ++i) {
            // The whole name must match, because a search also offers longer names that contain
            // the typed text.
            if (entries[i].name == name)
                return i;
        }
        return -1;
    }
    QStringList offered() const
    {
        QStringList names;
        for (const TAliease &a : const_cast<ConsultationPresenter &>(presenter).searchResults().entries())
            names << a.name;
        return names;
    }
    QStringList labels(Area area) const
    {
        QStringList out;
        for (const analysis::Finding &f : presenter.findings().area(area))
            out << f.label;
        return out;
    }
    QStringList cardNames() const
    {
        QStringList out;
        for (const SyndromeCard &c : presenter.result().cards)
            out << c.name;
        return out;
    }

    // The order of these members matters: the spies are built on the presenter, and the presenter
    // on the world's session, so each must be declared after what it uses.
    testsupport::KnowledgeWorld &world;
    ConsultationPresenter presenter;
    QSignalSpy notices;
    QSignalSpy results;
};

} // namespace

class TestConsultation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows added here are global test data, so each test below runs once for each server row.
    void initTestCase_data() { testsupport::addServerRows(); }

    void searchByCharactersOrInitials()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        c.presenter.searchFindings(QStringLiteral("wh"));
        const QStringList lower = c.offered();
        QVERIFY(lower.contains(QStringLiteral("无汗")));
        // Blanks around the initials and their case make no difference: " WH " must offer the same
        // list as "wh".
        c.presenter.searchFindings(QStringLiteral(" WH "));
        QCOMPARE(c.offered(), lower);
        c.presenter.searchFindings(QStringLiteral("汗"));
        QVERIFY(c.offered().contains(QStringLiteral("无汗")));
        // A common character matches many findings, so the list has an upper limit.
        QVERIFY(c.offered().size() <= 51);
        QVERIFY(c.presenter.isSearchOpen());
        // Text of blanks alone counts as no search and closes the list.
        c.presenter.searchFindings(QStringLiteral("  "));
        QVERIFY(!c.presenter.isSearchOpen());

        // Women's findings are offered only when the patient is a woman.
        c.presenter.searchFindings(QStringLiteral("月经"));
        QVERIFY(!c.offered().contains(QStringLiteral("月经先期")));
        // An unknown gender is treated like a man's here: the women's finding stays hidden until
        // the patient is known to be a woman.
        world.session().setPatient({0, QStringLiteral("李四"), QString(), QString()});
        c.presenter.searchFindings(QStringLiteral("月经"));
        QVERIFY(!c.offered().contains(QStringLiteral("月经先期")));
        world.session().setPatient({0, QStringLiteral("李四"), QStringLiteral("女"), QString()});
        c.presenter.searchFindings(QStringLiteral("月经"));
        QVERIFY(c.offered().contains(QStringLiteral("月经先期")));
    }

    // Walks one presentation from the first finding to the ranked result, then checks which later
    // steps start another run and what clear() resets.
    void presentationRanksItsSyndromeFirst()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        QVERIFY(c.enter(QStringLiteral("恶寒"), QStringLiteral("恶寒")));
        QVERIFY(c.presenter.result().isEmpty()); // one finding and no primary finding: no run
        QVERIFY(!c.presenter.isSearchOpen());
        // Clicking a symptom that is already entered makes it the primary finding, which the score
        // below rewards.
        c.presenter.clickFinding(Area::Symptom, world.findingId(QStringLiteral("恶寒")), QStringLiteral("1"));
        QCOMPARE(c.presenter.PrimaryId(), world.findingId(QStringLiteral("恶寒")));
        for (const char *name : {"无汗", "身痛", "头痛", "苔薄白", "脉浮紧"})
            QVERIFY2(c.enter(QString::fromUtf8(name), QString::fromUtf8(name)), name);
        // The findings all came through the same search, yet the tongue and pulse ones are filed
        // in their own areas.
        QCOMPARE(c.labels(Area::Tongue), QStringList{QStringLiteral("苔薄白")});
        QCOMPARE(c.labels(Area::Pulse), QStringList{QStringLiteral("脉浮紧")});

        const AnalysisView &view = c.presenter.result();
        QVERIFY(view.ran);
        // value(0) gives an empty name when there are no cards, so the test fails here before
        // first() is called on an empty list.
        QCOMPARE(c.cardNames().value(0), QStringLiteral("风寒束表证"));
        const SyndromeCard &best = view.cards.first();
        QCOMPARE(best.formulas.value(0).name, QStringLiteral("麻黄汤"));
        QVERIFY(best.barWidth() <= 100);
        // Why it ranks first, with the finding names, down to its score.
        QCOMPARE(best.explanation.value(0), QStringLiteral("主诉：恶寒（属本证主症）"));
        // The sum can be followed by hand: 恶寒 gives 2 plus 4 as primary finding, 无汗 4 and 身痛 2,
        // together 12. 头痛 is listed without points. Two matches are enough for the group's full
        // 40, so the total is 52.
        QVERIFY(best.explanation.contains(QStringLiteral("第1组（2项满分40）：恶寒+2（主诉+4）、无汗+4、身痛+2、头痛 → 52")));
        QCOMPARE(best.explanation.last(), QStringLiteral("合计：%1").arg(best.score));
        QVERIFY(best.SymIds.endsWith(QStringLiteral("01294,01084")));
        // The SymIds of the best card are also kept with the findings, as SymIdsPre.
        QCOMPARE(c.presenter.findings().SymIdsPre(), best.SymIds);
        QVERIFY(c.notices.isEmpty());

        // Entering the same finding again changes nothing and runs nothing.
        const qsizetype runs = c.results.size();
        // enter() still returns true, as the entry is offered again; the unchanged count and the
        // unchanged number of runs show that it was ignored.
        QVERIFY(c.enter(QStringLiteral("无汗"), QStringLiteral("无汗")));
        QCOMPARE(c.labels(Area::Symptom).count(QStringLiteral("无汗")), 1);
        QCOMPARE(c.results.size(), runs);

        // Removing a diagnosis runs nothing; removing a symptom runs again.
        c.presenter.removeFinding(Area::Symptom, world.findingId(QStringLiteral("头痛")), QStringLiteral("1"));
        QCOMPARE(c.results.size(), runs + 1);
        // Clearing must reset four things together: the findings, the primary id, the result and
        // SymIdsPre. One left behind would leak into the next consultation.
        c.presenter.clear();
        QVERIFY(c.presenter.findings().isEmpty());
        QVERIFY(c.presenter.PrimaryId().isEmpty());
        QVERIFY(c.presenter.result().isEmpty());
        QVERIFY(c.presenter.findings().SymIdsPre().isEmpty());
    }

    // A formula group has an id of its own beside the id of its syndrome; the opener must receive
    // both, each in its place.
    void formulaGroupsKeepTheirOwnIdApartFromTheSyndrome()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        RecordingLinks links;
        c.presenter.setFormulaOpener(&links);
        QVERIFY(c.enter(QStringLiteral("发热"), QStringLiteral("发热")));
        c.presenter.clickFinding(Area::Symptom, world.findingId(QStringLiteral("发热")), QStringLiteral("1"));
        QVERIFY(c.enter(QStringLiteral("汗出恶风"), QStringLiteral("汗出恶风")));
        QVERIFY(c.enter(QStringLiteral("脉浮缓"), QStringLiteral("脉浮缓")));
        const QList<FormulaSlot> &groups = c.presenter.result().formulaSlots;
        // The group is looked up by syndrome name, because its position in the list is not part of
        // what is tested.
        const auto it = std::find_if(groups.begin(), groups.end(), [](const FormulaSlot &s) { return s.group.synName == QStringLiteral("营卫不和证"); });
        QVERIFY(it != groups.end());
        // The group's id is 4, while synId must equal the syndrome's id in the knowledge base.
        QCOMPARE(it->group.id, 4);
        QCOMPARE(QString::number(it->synId), world.syndromeId(QStringLiteral("营卫不和证")));
        // openSlot() takes the index in formulaSlots, not the group id, hence the distance from
        // begin().
        c.presenter.openSlot(int(it - groups.begin()));
        QCOMPARE(links.opened.last(), QStringLiteral("group 4 syn %1 营卫不和证 primary %2")
                                           .arg(world.syndromeId(QStringLiteral("营卫不和证")), world.findingId(QStringLiteral("发热"))));
        // Cards count from 0 but formula lines from 1, so this is the first formula of the first
        // card.
        c.presenter.openCardFormula(0, 1);
        QVERIFY(links.opened.last().startsWith(QStringLiteral("card ")));
        c.presenter.openCardFormula(0, 9); // no such line
        QCOMPARE(links.opened.size(), 2);
    }

    void entryRulesTellTheUser()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        // An empty patient replaces the one set by the constructor, so the entry is offered and
        // chosen but then refused.
        world.session().setPatient({});
        QVERIFY(c.enter(QStringLiteral("发热"), QStringLiteral("发热")));
        // takeFirst() removes the notice it checks, so the later checks see new notices and the
        // final isEmpty() holds.
        QCOMPARE(c.notices.takeFirst().at(0).toString(), QStringLiteral("未选择患者"));
        QVERIFY(c.presenter.findings().isEmpty());

        world.session().setPatient({0, QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("30")});
        // A women's option for a man.
        c.presenter.toggleOption({world.findingId(QStringLiteral("乳房胀痛")), QStringLiteral("1"), QStringLiteral("乳房胀痛"),
                                  QStringLiteral("2"), {}, QStringLiteral("0")});
        QCOMPARE(c.notices.takeFirst().at(0).toString(), QStringLiteral("性别与症状矛盾"));
        // An option toggles its finding on and off.
        const OptionEntry thirst{world.findingId(QStringLiteral("口渴")), QStringLiteral("1"), QStringLiteral("口渴"),
                                 QStringLiteral("3"), {}, QStringLiteral("0")};
        c.presenter.toggleOption(thirst);
        QCOMPARE(c.labels(Area::Symptom), QStringList{QStringLiteral("口渴")});
        c.presenter.toggleOption(thirst);
        QVERIFY(c.presenter.findings().isEmpty());

        // Mutually exclusive findings: the second is silently not added.
        QVERIFY(c.enter(QStringLiteral("壮热"), QStringLiteral("壮热")));
        QVERIFY(c.enter(QStringLiteral("低热"), QStringLiteral("低热")));
        QCOMPARE(c.labels(Area::Symptom), QStringList{QStringLiteral("壮热")});
        QVERIFY(c.notices.isEmpty());
    }

    void diagnosesAreFiledByTheirOwnClass()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        RecordingLinks links;
        c.presenter.setFormulaOpener(&links);
        // The runs are counted from here, so signals from building the consultation do not matter.
        const qsizetype runs = c.results.size();
        c.presenter.searchDiagnoses(QStringLiteral("营卫不和"));
        c.presenter.chooseResult(c.rowOf(QStringLiteral("营卫不和证")));
        c.presenter.searchDiagnoses(QStringLiteral("感冒病"));
        c.presenter.chooseResult(c.rowOf(QStringLiteral("感冒病")));
        const QList<analysis::Finding> &diagnoses = c.presenter.findings().area(Area::Diagnosis);
        // A wrong size ends the test here, before the entries are indexed below.
        QCOMPARE(diagnoses.size(), 2);
        // The class decides which ids apply: the syndrome is filed under class 10 with its
        // syndrome id, the disease under class 9 with a finding id.
        QCOMPARE(diagnoses[0].classId, QStringLiteral("10"));
        QCOMPARE(diagnoses[0].id, world.syndromeId(QStringLiteral("营卫不和证")));
        QCOMPARE(diagnoses[0].label, QStringLiteral("营卫不和证 [参考方案]"));
        QCOMPARE(diagnoses[1].classId, QStringLiteral("9"));
        QCOMPARE(diagnoses[1].id, world.findingId(QStringLiteral("感冒病")));
        QCOMPARE(c.results.size(), runs); // no analysis for diagnoses

        c.presenter.clickFinding(Area::Diagnosis, diagnoses[0].id, QStringLiteral("10"));
        // The title is built from the plain name plus 方剂, without the suffix that the label
        // carries on the screen.
        QCOMPARE(links.opened, QStringList{QStringLiteral("reference %1 营卫不和证 方剂").arg(diagnoses[0].id)});

        // Without a prescription screen, the click says so.
        ConsultationPresenter alone(world.session());
        QSignalSpy told(&alone, &ConsultationPresenter::notice);
        // The finding is put in directly, without search or patient rules, so the one notice
        // counted below can come just from the click.
        alone.findings().add(diagnoses[0]);
        alone.clickFinding(Area::Diagnosis, diagnoses[0].id, QStringLiteral("10"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), QStringLiteral("该功能尚未开放"));
    }

    void hintsFollowAChosenFinding()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        QVERIFY(c.enter(QStringLiteral("发热"), QStringLiteral("发热")));
        QStringList hints;
        for (const OptionEntry &h : c.presenter.hints())
            hints << h.name;
        // Other hints may be present as well, so the test asks for these two by name and prints
        // the whole list when one is missing.
        QVERIFY2(hints.contains(QStringLiteral("恶寒重发热轻")) && hints.contains(QStringLiteral("无汗")), qPrintable(hints.join(u' ')));
        QVERIFY(hints.size() <= 8);
        QVERIFY(!hints.contains(QStringLiteral("壮热"))); // not marked as a hint
        // toggleHint() takes a position in the hint list; a hint switched on becomes an ordinary
        // symptom.
        c.presenter.toggleHint(int(hints.indexOf(QStringLiteral("无汗"))));
        QVERIFY(c.labels(Area::Symptom).contains(QStringLiteral("无汗")));
    }

    // Loading a visit replaces what is on the screen, hands its orders to the forms and runs no
    // analysis; a load that fails must leave everything as it was.
    void storedVisitComesBackWhole()
    {
        CY_KNOWLEDGE_WORLD(world);
        Consultation c(world);
        RecordingLinks links;
        c.presenter.setOrderForms(&links);
        const QString fever = world.findingId(QStringLiteral("发热"));
        const QString noSweat = world.findingId(QStringLiteral("无汗"));
        const QString tongue = world.findingId(QStringLiteral("苔薄白"));
        const QString syndrome = world.syndromeId(QStringLiteral("风寒束表证"));
        // Entries are separated by bars and have four fields. The first files the entry (0 among
        // the symptoms, 5 with the tongue, 10 as a diagnosis), the second is the id, and a 1 in
        // the last marks the primary finding, here 发热.
        const QString symIds = QStringLiteral("0,%1,3,1|0,%2,3,0|5,%3,3,0|10,%4,3,0").arg(fever, noSweat, tongue, syndrome);
        TDMServer &db = world.session().db();
        // Both visits carry the same findings and differ in number and shop, so the second can be
        // refused for its shop alone.
        QVERIFY(db.writeAll({Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId, symIds, prContent) VALUES (?, 1, 1, ?, ?)",
                                   {"261214_00001090000", symIds, "1|1,9,0.50|7,口服,每日1剂,餐后,不代煎&&4|3,1,30"}),
                               Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId, symIds) VALUES (?, 2, 1, ?)",
                                   {"261214_00002090000", symIds})}));
        // Leftovers of an earlier consultation, an id list and a finding, are put in first to show
        // that loading removes them.
        c.presenter.findings().setSymIdsPre(QStringLiteral("00001,00002"));
        QVERIFY(c.enter(QStringLiteral("口渴"), QStringLiteral("口渴")));
        QVERIFY(c.presenter.loadVisit(QStringLiteral("261214_00001090000")));
        // 口渴 is gone: the stored findings replace the entered ones and are not merged with them.
        QCOMPARE(c.labels(Area::Symptom), QStringList({QStringLiteral("发热"), QStringLiteral("无汗")}));
        QCOMPARE(c.presenter.PrimaryId(), fever);
        QCOMPARE(c.labels(Area::Tongue), QStringList{QStringLiteral("苔薄白")});
        QCOMPARE(c.presenter.findings().area(Area::Diagnosis).value(0).classId, QStringLiteral("10"));
        // The forms are cleared before the first order arrives, or old items would mix with loaded
        // ones. The empty piece between the two ampersands yields no order.
        QCOMPARE(links.opened, QStringList({QStringLiteral("clear"), QStringLiteral("order 1|1,9,0.50|7,口服,每日1剂,餐后,不代煎"),
                                            QStringLiteral("order 4|3,1,30")}));
        QVERIFY(c.presenter.findings().SymIdsPre().isEmpty());
        QVERIFY(c.presenter.result().isEmpty()); // loading runs no analysis

        // Another clinic's visit, or none at all: nothing on the screen changes.
        links.opened.clear();
        for (const char *number : {"261214_00002090000", "missing"}) {
            const Result<void> loaded = c.presenter.loadVisit(QString::fromLatin1(number));
            // Both failures come back as an error text in the result, for a visit of another shop
            // as for an unknown number.
            QVERIFY(!loaded);
            QVERIFY(!loaded.error().isEmpty());
        }
        QCOMPARE(c.labels(Area::Symptom).size(), 2);
        // Not even "clear" was recorded, so the visit is checked before the forms are touched.
        QVERIFY(links.opened.isEmpty());
    }
};

// Runs without a GUI application, so the presenter must work without creating widgets.
QTEST_GUILESS_MAIN(TestConsultation)
#include "tst_consultation.moc"
