// The patent-medicine order in the clinic's records: stored with the visit,
// read back as written, saved again without doubling, charged rows left alone,
// other clinics' rows untouched, and every text stored verbatim.
#include "catalogue/HerbPriceCatalogue.h"
#include "data/Transaction.h"
#include "records/PatentMedicineStore.h"
#include "rx/PatentMedicineOrder.h"
#include "support/ScratchServer.h"

#include <QTest>

namespace {

// Only id, name and price vary; the other fields are fixed so that a row read back can be compared
// with the picked one field by field. The parsed price is dereferenced without a check, so callers
// must pass text that Money::parse accepts, such as "12.50".
CatalogueItem medicine(const QString &id, const QString &name, const QString &price)
{
    CatalogueItem item;
    item.id = id;
    item.classId = QStringLiteral("2");
    item.name = name;
    item.price = *Money::parse(price);
    item.dosage = QStringLiteral("10");
    item.units = QStringLiteral("g");
    item.bigUnit = QStringLiteral("盒");
    item.useway = QStringLiteral("口服");
    return item;
}

// The first value is the clinic: the queries below look for this visit's rows under shopid 1. The
// visit number is shared on purpose with a row of clinic 2.
const OrderVisit Visit{1, QStringLiteral("20261214001-7"), 5, 3};

// Each save opens its own connection and runs the statements as one transaction. A failed begin or
// write returns before commit is reached, and the caller gets that failure. Only the order's
// medicines and the visit go into the statements.
Result<void> save(testsupport::ScratchServer &scratch, const PatentMedicineOrder &order, const OrderVisit &visit = Visit)
{
    auto connection = scratch.connect();
    Result<Transaction> work = Transaction::begin(*connection);
    if (!work)
        return work.failure();
    if (Result<void> written = work->writeAll(patentorder::saveStatements(order.medicines(), visit)); !written)
        return written;
    return work->commit();
}

// The SQL must name its result column n. A failed query or an empty result gives -1, so neither
// can pass for an expected count of 0.
int count(testsupport::ScratchServer &scratch, const QString &sql)
{
    Result<ResultSet> rows = scratch.gateway().query(Sql(sql));
    return rows && !rows->eof() ? rows->integer(QStringLiteral("n")) : -1;
}

} // namespace

class TestPatentOrderStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void storedAndReadBack()
    {
        CY_SCRATCH_SERVER(scratch);
        HerbPriceCatalogue catalogue;
        catalogue.append(medicine("201", "板蓝根颗粒", "12.50"));
        // The apostrophe would end a quoted literal if the name were pasted into the SQL text; it
        // has to come back unchanged in the row comparison below.
        catalogue.append(medicine("202", "复方'甘草片", "8.05"));
        PatentMedicineOrder order(catalogue);
        QVERIFY(order.pick(catalogue.items()[0], 0));
        QVERIFY(order.pick(catalogue.items()[1], 1));
        QVERIFY(order.setData(order.index(0, PatentMedicineOrder::Packages), "3"));
        QVERIFY(order.setData(order.index(1, PatentMedicineOrder::Packages), "2"));
        QVERIFY(order.setData(order.index(1, PatentMedicineOrder::Frequency), QStringLiteral("每日两次")));
        // Another clinic's visit of the same number keeps its rows.
        QVERIFY(scratch.gateway().write(Sql(QStringLiteral("INSERT INTO his_item(shopid,outpatNum,prno,itemId,itemName,grpNo,feeState) "
                                                          "VALUES(2,?,'x',201,'他店',3,0)"), {Visit.outpatNum})));

        Result<void> saved = save(scratch, order);
        QVERIFY2(saved, qPrintable(saved.error()));
        QVERIFY(save(scratch, order)); // saved again: nothing doubled
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item WHERE shopid = 1"), 2);
        // The two medicines share one row in his_item_lst, while his_item holds one row for each
        // medicine.
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item_lst WHERE shopid = 1"), 1);
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item WHERE shopid = 2"), 1);
        Result<ResultSet> sum = scratch.gateway().query(Sql(QStringLiteral("SELECT itemSum FROM his_item WHERE itemId = 202 AND shopid = 1")));
        QVERIFY(sum && !sum->eof());
        // Two packages at 8.05 make 16.10; the stored number goes through Money so that the
        // comparison is on exact text, not on a floating value.
        QCOMPARE(Money::fromStoredPrice(sum->number(QStringLiteral("itemSum"))).toString(), QStringLiteral("16.10"));

        Result<StoredPatentOrder> stored = patentorder::read(scratch.gateway(), 1, Visit.outpatNum);
        QVERIFY2(stored, qPrintable(stored.error()));
        QCOMPARE(stored->orderNumber, patentorder::orderNumber(Visit.outpatNum));
        QCOMPARE(stored->rows.size(), 2);
        // Whole rows are compared, so the packages, the typed frequency and the quoted name are
        // covered at once.
        QCOMPARE(stored->rows[0], order.row(0));
        QCOMPARE(stored->rows[1], order.row(1));

        // A row paid at the counter stays as it is; the rest follow the form.
        QVERIFY(scratch.gateway().write(Sql(QStringLiteral("UPDATE his_item SET feeState = 1 WHERE itemId = 201 AND shopid = 1"))));
        stored = patentorder::read(scratch.gateway(), 1, Visit.outpatNum);
        PatentMedicineOrder reloaded(catalogue);
        // Loading from the stored rows, rather than reusing the first order, is what brings the
        // paid state in: feeState 1 arrives as charged on row 0.
        reloaded.load(stored->orderNumber, stored->rows);
        QVERIFY(reloaded.row(0).charged);
        QVERIFY(reloaded.setData(reloaded.index(1, PatentMedicineOrder::Packages), "5"));
        QVERIFY(save(scratch, reloaded));
        stored = patentorder::read(scratch.gateway(), 1, Visit.outpatNum);
        QCOMPARE(stored->rows.size(), 2);
        // The unpaid row was rewritten from 2 to 5 packages, while the charged one still has its 3
        // and was not inserted a second time.
        QCOMPARE(stored->rows[0].packages, QStringLiteral("3"));
        QCOMPARE(stored->rows[1].packages, QStringLiteral("5"));

        // An emptied order leaves only what was paid.
        reloaded.removeItem(1);
        QVERIFY(save(scratch, reloaded));
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item WHERE shopid = 1"), 1);
    }

    void emptyOrderStoresNothing()
    {
        CY_SCRATCH_SERVER(scratch);
        HerbPriceCatalogue catalogue;
        catalogue.append(medicine("201", "板蓝根颗粒", "12.50"));
        PatentMedicineOrder order(catalogue);
        QVERIFY(save(scratch, order));
        // Saving an order without medicines must not leave a his_item_lst row with no items under
        // it.
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item_lst"), 0);
        QVERIFY(order.pick(catalogue.items()[0], 0));
        QVERIFY(order.setData(order.index(0, PatentMedicineOrder::Packages), "1"));
        QVERIFY(save(scratch, order));
        // The second half starts from a stored order: clearing and saving again has to remove the
        // item and its his_item_lst row, not merely write nothing new.
        order.clear();
        QVERIFY(save(scratch, order));
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item"), 0);
        QCOMPARE(count(scratch, "SELECT count(*) AS n FROM his_item_lst"), 0);
    }
};

// The order model and the store need no widgets, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestPatentOrderStore)
#include "tst_patentorderstore.moc"
