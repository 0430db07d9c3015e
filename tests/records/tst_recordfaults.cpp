// Opening and saving visits when a statement fails or the connection goes:
// every statement of each operation is made to fail in turn, on both servers.
// A failure leaves nothing behind and is never reported as done; a lost
// connection never stores anything twice.
#include "RecordsFixture.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "data/DbConnection.h"
#include "rx/PatentMedicineOrder.h"
#include "support/FaultPlans.h"

#include <QTest>

using records::Consultation;
using records::OpenedVisit;
using testsupport::NthStatement;

namespace {

enum class Operation { NewPatient, NewPatientNumberTaken, ReturningPatient, Save, SaveOpeningVisit, CorrectPatient };

// What the operations touch; the patent-medicine order rows in all and those of the existing visit.
struct Snapshot
{
    int patients = 0;
    int visits = 0;
    int audit = 0;
    int orders = 0;
    int items = 0;
    int existingOrders = 0;
    int existingItems = 0;
    QString savedFindings;
    QString existingPatientName;

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// A clinic with one patient and an open visit, a consultation with a patent
// medicine on its order, and the operation under test.
class FaultFixture : public RecordsFixture
{
public:
    explicit FaultFixture(testsupport::ScratchServer &server)
        : RecordsFixture(server)
        , m_server(server)
        , m_order(m_catalogue)
    {
        existing = *service().openVisit({0, entry(QStringLiteral("张三"))});
        CatalogueItem medicine;
        medicine.id = QStringLiteral("201");
        medicine.classId = QStringLiteral("2");
        medicine.name = QStringLiteral("板蓝根颗粒");
        medicine.price = Money::fromYuan(12);
        medicine.dosage = QStringLiteral("10");
        m_catalogue.append(medicine);
        m_order.pick(m_catalogue.items().first(), 0);
        m_order.setData(m_order.index(0, PatentMedicineOrder::Packages), QStringLiteral("2"));
    }

    Snapshot snapshot()
    {
        const QVariantList visit{existing.outpatNum};
        return {count("pat"), count("his_reg_a"), count("audit_log"), count("his_item_lst"), count("his_item"),
                count("his_item_lst", "outpatNum = ?", visit), count("his_item", "outpatNum = ?", visit),
                visitValue(existing.outpatNum, "symIds").toString(),
                testsupport::rowsText(m_server.gateway().query(Sql("SELECT name FROM pat WHERE PatId = ?", {existing.patId})))};
    }

    // Runs the operation with the fault plan in place.
    Result<OpenedVisit> run(Operation operation, DbConnection::FaultPlan plan)
    {
        records::RecordsService clinic = service();
        Consultation consultation{QStringLiteral("太阳中风"), QStringLiteral("0,12,3,1"), QStringLiteral("&&"), Money::fromYuan(20),
                                  m_order.medicines()};
        m_server.gateway().setCentralFaultPlan(std::move(plan));
        Result<OpenedVisit> done = [&]() -> Result<OpenedVisit> {
            switch (operation) {
            case Operation::NewPatient:
                now = now.addSecs(1);
                return clinic.openVisit({0, entry(QStringLiteral("李四"))});
            case Operation::NewPatientNumberTaken:
                return clinic.openVisit({0, entry(QStringLiteral("李四"))});
            case Operation::ReturningPatient:
                now = now.addSecs(1);
                return clinic.openVisit({existing.patId});
            case Operation::Save:
                return clinic.saveConsultation(existing.outpatNum, existing.patId, consultation);
            case Operation::SaveOpeningVisit:
                now = now.addSecs(1);
                return clinic.saveConsultation({}, existing.patId, consultation);
            case Operation::CorrectPatient:
                if (const Result<bool> corrected = clinic.correctPatient(existing.patId, entry(QStringLiteral("张三丰"))); !corrected)
                    return corrected.failure();
                return existing;
            }
            return Failure{"unknown operation"};
        }();
        m_server.gateway().setCentralFaultPlan({});
        return done;
    }

    // What a successful operation adds.
    static Snapshot after(Operation operation, const Snapshot &before)
    {
        Snapshot after = before;
        switch (operation) {
        case Operation::NewPatient:
        case Operation::NewPatientNumberTaken:
            ++after.patients;
            ++after.visits;
            after.audit += 2;
            break;
        case Operation::ReturningPatient:
            ++after.visits;
            ++after.audit;
            break;
        case Operation::Save: // the visit's order is written once, however often it is saved
            ++after.audit;
            after.orders += 1 - before.existingOrders;
            after.items += 1 - before.existingItems;
            after.existingOrders = after.existingItems = 1;
            after.savedFindings = QStringLiteral("0,12,3,1");
            break;
        case Operation::SaveOpeningVisit:
            ++after.visits;
            after.audit += 2;
            ++after.orders;
            ++after.items;
            break;
        case Operation::CorrectPatient:
            ++after.audit;
            after.existingPatientName = QStringLiteral("张三丰");
            break;
        }
        return after;
    }

    OpenedVisit existing;

private:
    testsupport::ScratchServer &m_server;
    HerbPriceCatalogue m_catalogue;
    PatentMedicineOrder m_order;
};

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestRecordFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void operations_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("new patient") << Operation::NewPatient;
        QTest::newRow("new patient, number taken") << Operation::NewPatientNumberTaken;
        QTest::newRow("returning patient") << Operation::ReturningPatient;
        QTest::newRow("save") << Operation::Save;
        QTest::newRow("save opening a visit") << Operation::SaveOpeningVisit;
    }

    void eachFailingStatementLeavesNothing_data()
    {
        operations_data();
        QTest::newRow("correct patient") << Operation::CorrectPatient;
    }
    void eachFailingStatementLeavesNothing()
    {
        QFETCH(Operation, operation);
        CY_SCRATCH_SERVER(s);
        FaultFixture f(s);
        const Snapshot before = f.snapshot();
        int failed = 0;
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) { return f.run(operation, plan).ok(); },
            [&] { return f.snapshot() == before; }, NthStatement::Counting::Statements, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(f.snapshot(), FaultFixture::after(operation, before));
        QVERIFY(failed >= 5); // BEGIN, the statements, COMMIT
    }

    // After a lost connection the work runs again only when it cannot have been
    // stored; a commit that went with its connection is found by its number.
    void lostConnectionNeverStoresTwice_data() { operations_data(); }
    void lostConnectionNeverStoresTwice()
    {
        QFETCH(Operation, operation);
        CY_SCRATCH_SERVER(s);
        FaultFixture f(s);
        for (int at = 1;; ++at) {
            const Snapshot before = f.snapshot();
            const NthStatement plan{at, DbConnection::Fault::LoseConnectionAfter};
            const Result<OpenedVisit> done = f.run(operation, plan);
            const Snapshot now = f.snapshot();
            const QString where = QStringLiteral("lost after: ") + *plan.hit;
            if (done) {
                QVERIFY2(now == FaultFixture::after(operation, before), qPrintable(where));
                QCOMPARE(f.visitValue(done->outpatNum, "patId").toLongLong(), done->patId);
            } else {
                // Only a save's lost commit is left unconfirmed, and then it was stored once.
                QVERIFY2(operation == Operation::Save && *plan.hit == QLatin1String("COMMIT"), qPrintable(where + done.error()));
                QCOMPARE(done.failure().kind, Failure::Kind::Unconfirmed);
                QVERIFY2(now == FaultFixture::after(operation, before), qPrintable(where));
            }
            if (plan.hit->isEmpty())
                break;
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordFaults)
#include "tst_recordfaults.moc"
