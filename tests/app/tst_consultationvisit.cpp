// The consultation and the patient panel meeting the visit: "保存" stores the
// consultation's findings and diagnoses into the open visit, and a visit
// registered at the front desk is taken over by its outpatient number.
#include "app/ConsultationVisit.h"
#include "consult/ConsultationPresenter.h"
#include "records/RegistrationForm.h"
#include "rx/PrescriptionOrders.h"
#include "session/OrderForms.h"
#include "support/KnowledgeWorld.h"
#include "support/RecordingMessages.h"

#include <QTest>

using Field = records::PatientPanel::Field;

namespace {

// The order of the members matters: visit is constructed from the three members above it, so they
// have to exist first and are destroyed after it.
struct Desk
{
    explicit Desk(testsupport::KnowledgeWorld &world)
        : world(world)
        , orders(world.session())
        , consultation(world.session())
        , patients(world.session())
        , visit(world.session(), consultation, orders, patients)
    {
        // Links the order forms to the consultation, so that clearing the consultation also
        // empties the orders, which patentMedicinesTravelWithTheVisit checks.
        consultation.setOrderForms(&orders);
        // The panel only emits its notices. Passing them to the same recorder as the visit's
        // messages puts them into one list, where a test can check their order.
        QObject::connect(&patients, &records::PatientPanel::notice, &patients,
                         [this](const QString &message) { messages.showMessage(message); });
    }

    // Enters findings by name the way the finding search does.
    bool enter(const QStringList &names)
    {
        // A search may offer several entries, so the one with exactly this name is picked and
        // chosen by its position. A name that is not offered ends the loop with false; findings
        // entered before it stay entered.
        for (const QString &name : names) {
            consultation.searchFindings(name);
            const QList<TAliease> &entries = consultation.searchResults().entries();
            const auto it = std::find_if(entries.begin(), entries.end(), [&](const TAliease &a) { return a.name == name; });
            if (it == entries.end())
                return false;
            consultation.chooseResult(int(it - entries.begin()));
        }
        return true;
    }

    QVariant visitValue(const QString &outpatNum, const QString &column)
    {
        // A column name cannot be bound as a parameter, so it is placed into the statement text
        // and must come from the test itself. A failed query and an unknown number both give an
        // invalid value, which isNull() reports just like a NULL column.
        Result<ResultSet> row = world.session().db().query(
            Sql(QStringLiteral("SELECT %1 AS v FROM his_reg_a WHERE outpatNum = ?").arg(column), {outpatNum}));
        return row && !row->eof() ? row->value(QStringLiteral("v")) : QVariant();
    }

    testsupport::KnowledgeWorld &world;
    RecordingMessages messages;
    PrescriptionOrders orders;
    ConsultationPresenter consultation;
    records::PatientPanel patients;
    ConsultationVisit visit;
};

} // namespace

class TestConsultationVisit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void saveStoresTheConsultation()
    {
        CY_KNOWLEDGE_WORLD(w);
        Desk d(w);
        d.patients.edit(Field::Name, QStringLiteral("王五"));
        d.patients.edit(Field::Gender, QStringLiteral("男"));
        d.patients.edit(Field::Age, QStringLiteral("34"));
        d.patients.edit(Field::Tel, QStringLiteral("13800001234"));
        d.patients.savePatient();
        // Nothing has been entered yet, so this save is refused with the second message of the
        // list below, 病史未录入.
        d.visit.save();
        QVERIFY(d.enter({QStringLiteral("发热"), QStringLiteral("恶寒重发热轻"), QStringLiteral("无汗"), QStringLiteral("脉浮紧")}));
        // The draft is taken before the save, so the stored columns are compared with what the
        // screen held and not with anything the save may have altered.
        const records::ConsultationDraft draft = d.visit.draft();
        QVERIFY(draft.symIds.contains(QLatin1String("|")));
        d.visit.save();
        QCOMPARE(d.messages.shown, QStringList({"个人资料保存成功", "病史未录入", "处方保存成功"}));
        const QString number = w.session().visit().outpatNum;
        QCOMPARE(d.visitValue(number, "symIds").toString(), draft.symIds);
        QCOMPARE(d.visitValue(number, "tcmDisease").toString(), draft.tcmDisease);
        // No order was filled in. The prescription text is then just "&&", and the fee is 0.
        QCOMPARE(d.visitValue(number, "prContent").toString(), QStringLiteral("&&"));
        QCOMPARE(d.visitValue(number, "fee").toInt(), 0);
    }

    // The second visit of a day goes to the consultation by its own number, not
    // to the patient's first visit of the day; another doctor's visit stays at the desk.
    void registeredVisitIsTakenOverByItsNumber()
    {
        CY_KNOWLEDGE_WORLD(w);
        Desk d(w);
        QDateTime now(QDate::currentDate(), QTime(9, 0));
        // The form reads the time through this lambda, which refers to the local variable. Moving
        // that variable forward later moves the desk's clock, and starting at nine keeps both
        // visits on the same day whenever the test runs.
        records::RegistrationForm desk(w.session(), [&] { return now; });
        const std::optional<records::OpenedVisit> morning = desk.registerVisit(
            {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("40"), QStringLiteral("13800001234"), {}}, 0);
        QVERIFY(morning);
        // Picking the patient from the name search lets the next registration pass an empty set of
        // details. It must reuse the patient already stored, which the equal patient ids confirm.
        desk.nameEdited(QStringLiteral("张三"));
        QVERIFY(desk.choose(0));
        now = now.addSecs(3600);
        const std::optional<records::OpenedVisit> afternoon = desk.registerVisit({}, 0);
        QVERIFY(afternoon);
        QCOMPARE(afternoon->patId, morning->patId);

        QVERIFY(d.visit.takeOver(afternoon->outpatNum));
        QCOMPARE(w.session().visit().outpatNum, afternoon->outpatNum);
        QCOMPARE(d.patients.text(Field::Name), QStringLiteral("张三"));
        // Filling the panel from the visit must not count as an edit, or the next change of
        // patient would meet changes nobody typed.
        QVERIFY(!d.patients.hasUnsavedChanges());
        QVERIFY(d.enter({QStringLiteral("头痛")}));
        d.visit.save();
        QVERIFY(!d.visitValue(afternoon->outpatNum, "symIds").toString().isEmpty());
        QVERIFY(d.visitValue(morning->outpatNum, "symIds").isNull());

        // The last argument separates the cases: the visits registered with 0 can be taken over by
        // this session, while the one registered with 99 belongs to another doctor.
        const std::optional<records::OpenedVisit> others = desk.registerVisit(
            {QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("30"), QStringLiteral("13900002222"), {}}, 99);
        QVERIFY(others);
        QVERIFY(!d.visit.takeOver(others->outpatNum));
        QCOMPARE(d.messages.shown.last(), QStringLiteral("这是其他医生的就诊，不能接诊"));
        // A refused takeover must be decided before anything is replaced: the open visit and the
        // patient on screen are still those of the afternoon.
        QCOMPARE(w.session().visit().outpatNum, afternoon->outpatNum);
        QCOMPARE(d.patients.text(Field::Name), QStringLiteral("张三"));
    }

    // The patent medicines are saved with the visit, counted in its fee, and
    // come back when the visit is loaded; a cleared screen holds no visit.
    void patentMedicinesTravelWithTheVisit()
    {
        CY_KNOWLEDGE_WORLD(w);
        QVERIFY2(w.seedClinic(), qPrintable(w.error()));
        Desk d(w);
        d.patients.edit(Field::Name, QStringLiteral("王五"));
        d.patients.edit(Field::Gender, QStringLiteral("男"));
        d.patients.edit(Field::Age, QStringLiteral("34"));
        d.patients.edit(Field::Tel, QStringLiteral("13800001234"));
        d.patients.savePatient();
        QVERIFY(d.enter({QStringLiteral("头痛")}));

        PatentMedicineOrder &patent = d.orders.patent();
        const QList<OrderSearchEntry> offered = patent.search(QStringLiteral("颗粒"));
        QVERIFY(!offered.isEmpty());
        QVERIFY(patent.pick(offered.first(), 0));
        // The medicine was picked without a number of packages, so this save is refused with the
        // medicine's name in the message. The save after the quantity is filled in goes through.
        d.visit.save();
        QCOMPARE(d.messages.shown.last(), patent.row(0).name + QStringLiteral("数量没有填写"));
        QVERIFY(patent.setData(patent.index(0, PatentMedicineOrder::Packages), "3"));
        d.visit.save();
        QCOMPARE(d.messages.shown.last(), QStringLiteral("处方保存成功"));
        const QString number = w.session().visit().outpatNum;
        Result<ResultSet> fee = w.session().db().query(Sql(QStringLiteral("SELECT fee FROM his_reg_a WHERE outpatNum = ?"), {number}));
        QVERIFY(fee && !fee->eof());
        // The medicine is the only charge of this visit. Its price is multiplied by the 3 packages
        // first and rounded to whole yuan afterwards; rounding the single price first could give a
        // different fee.
        QCOMPARE(qint64(fee->integer(QStringLiteral("fee"))), patent.row(0).price.times(3).roundedYuan());

        // The order is emptied before the visit is loaded again. Otherwise the one item found
        // afterwards could simply be the one still on the screen.
        d.consultation.clear();
        QCOMPARE(patent.itemCount(), 0);
        QVERIFY(d.visit.takeOver(number));
        QCOMPARE(patent.itemCount(), 1);
        QCOMPARE(patent.row(0).packages, QStringLiteral("3"));
        QCOMPARE(patent.orderNumber(), number + u'3');

        d.patients.clear();
        QVERIFY(!w.session().visit().isOpen());
    }

    // Findings entered and not saved are replaced only when the user agrees.
    void unsavedFindingsAreKeptUnlessTheUserAgrees()
    {
        CY_KNOWLEDGE_WORLD(w);
        Desk d(w);
        records::RegistrationForm desk(w.session());
        const std::optional<records::OpenedVisit> first = desk.registerVisit(
            {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("40"), QStringLiteral("13800001234"), {}}, 0);
        const std::optional<records::OpenedVisit> second = desk.registerVisit(
            {QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("30"), QStringLiteral("13900002222"), {}}, 0);
        QVERIFY(first && second);
        QVERIFY(d.visit.takeOver(first->outpatNum));
        QVERIFY(d.enter({QStringLiteral("头痛")}));
        QVERIFY(d.visit.hasUnsavedFindings());

        QVERIFY(!d.visit.takeOver(second->outpatNum)); // the question answered Cancel
        // The recorder keeps a question as its title and text joined by a bar. After the refusal
        // the first visit is still open and its findings are untouched.
        QCOMPARE(d.messages.questions, QStringList{"提示|当前病历尚未保存，确定放弃吗？"});
        QCOMPARE(w.session().visit().outpatNum, first->outpatNum);
        QVERIFY(!d.consultation.findings().isEmpty());

        d.visit.save();
        QVERIFY(!d.visit.hasUnsavedFindings());
        QVERIFY(d.visit.takeOver(second->outpatNum));
        // Still one question: once the findings were saved, moving to the second visit needed no
        // consent.
        QCOMPARE(d.messages.questions.size(), 1);
        QCOMPARE(w.session().visit().outpatNum, second->outpatNum);

        // A past visit imported: what it brings is not yet stored in the open visit.
        QVERIFY(d.visit.importRecord(d.visitValue(first->outpatNum, "symIds").toString(), QStringLiteral("&&")));
        QVERIFY(d.visit.hasUnsavedFindings());
        // One agreeing answer is prepared for the question that the imported findings cause, so
        // this time the takeover succeeds and the number of questions rises to 2.
        d.messages.answers = {true};
        QVERIFY(d.visit.takeOver(first->outpatNum));
        QCOMPARE(d.messages.questions.size(), 2);
    }
};

QTEST_MAIN(TestConsultationVisit)
#include "tst_consultationvisit.moc"
