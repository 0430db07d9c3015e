/*
 * Turns the patent-medicine rows of a visit's form into SQL that stores them, and reads the stored
 * rows back. saveStatements() runs nothing itself: it returns a list whose order matters, since
 * old unpaid rows have to go before new ones are added. read() queries at once and rebuilds the
 * form rows from his_item. Both find the items by clinic, visit and GroupNumber, so a change to
 * one side's keys or columns has to be made on the other too.
 */
#include "records/PatentMedicineStore.h"

#include "data/TDMServer.h"

namespace patentorder {

namespace {

constexpr int GroupNumber = 3;
constexpr int OrderType = 1;

} // namespace

QString orderNumber(const QString &outpatNum)
{
    // The suffix is text, not arithmetic: outpatient number "1002" gives "10023".
    return outpatNum + u'3';
}

QList<Sql> saveStatements(const QList<PatentMedicineRow> &medicines, const OrderVisit &visit)
{
    // Numbered by the visit it is saved with, even when it was loaded from another one.
    const QString number = orderNumber(visit.outpatNum);
    // The condition feeState = 0 keeps charged rows out of the delete. It stands first so that the
    // form's rows replace the stored unpaid ones instead of adding to them.
    QList<Sql> statements{
        Sql(QStringLiteral("DELETE FROM his_item WHERE shopid = ? AND outpatNum = ? AND grpNo = ? AND feeState = 0"),
            {visit.shopId, visit.outpatNum, GroupNumber})};
    QList<const PatentMedicineRow *> unpaid;
    bool any = false;
    for (const PatentMedicineRow &r : medicines) {
        // Charged rows count here but not in unpaid. An order with nothing but charged medicines
        // therefore keeps its his_item_lst row and gets no new item rows.
        any |= r.holdsItem();
        if (r.holdsItem() && !r.charged)
            unpaid.append(&r);
    }
    if (!any) {
        statements << Sql(QStringLiteral("DELETE FROM his_item_lst WHERE shopid = ? AND outpatNum = ? AND prNo = ? AND feeState = 0"),
                          {visit.shopId, visit.outpatNum, number});
        return statements;
    }
    // NOT EXISTS makes a repeated save harmless: the second one finds the order row and inserts
    // nothing. The casts give the bound values a type, as a SELECT list has no target column to
    // take it from. Clinic, visit and number are bound twice, once for each half.
    statements << Sql(QStringLiteral("INSERT INTO his_item_lst(shopid,outpatNum,prNo,patid,feeState,prType,drId) "
                                     "SELECT CAST(? AS integer), CAST(? AS text), CAST(? AS text), CAST(? AS integer), 0, "
                                     "CAST(? AS integer), CAST(? AS integer) WHERE NOT EXISTS (SELECT 1 FROM his_item_lst "
                                     "WHERE shopid = ? AND outpatNum = ? AND prNo = ?)"),
                      {visit.shopId, visit.outpatNum, number, visit.patId, OrderType, visit.doctorId, visit.shopId,
                       visit.outpatNum, number});
    if (!unpaid.isEmpty())
        statements << Sql(QStringLiteral("UPDATE his_reg SET feeState = 0 WHERE outpatNum = ?"), {visit.outpatNum});
    for (const PatentMedicineRow *r : std::as_const(unpaid)) {
        // Packages are kept as text; toLongLong() yields 0 for text that is no whole number, and
        // the sum is then computed from 0.
        const Money sum = r->price.times(r->packages.toLongLong());
        // Dividing by 100.0 keeps the fraction: 1250 fen becomes 12.5, and three packages give a
        // sum of 37.5. The literal 0 fills itemDisPrice, so the bound values skip that column.
        statements << Sql(QStringLiteral("INSERT INTO his_item(shopid,outpatNum,prno,grpName,itemId,itemName,itemUnit,"
                                         "itemBigUnit,itemDosage,itemNum,itemPrice,itemDisPrice,itemRecPrice,itemSum,useway,"
                                         "fq,remark,prType,grpNo,drId) VALUES(?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?)"),
                          {visit.shopId, visit.outpatNum, number, QStringLiteral("成药"), r->itemId.toLongLong(), r->name,
                           r->unit, r->bigUnit, r->dose, r->packages.toLongLong(), r->price.fen() / 100.0,
                           r->price.fen() / 100.0, sum.fen() / 100.0, r->useway, r->frequency, r->timing, OrderType,
                           GroupNumber, visit.doctorId});
    }
    return statements;
}

Result<StoredPatentOrder> read(TDMServer &db, qint64 shopId, const QString &outpatNum)
{
    Result<ResultSet> rows = db.query(
        Sql(QStringLiteral("SELECT prno, itemId, itemName, itemDosage, itemUnit, itemBigUnit, itemNum, itemPrice, useway, fq, "
                           "remark, feeState FROM his_item WHERE shopid = ? AND outpatNum = ? AND grpNo = ? ORDER BY id"),
            {shopId, outpatNum, GroupNumber}));
    if (!rows)
        return rows.failure();
    // A visit without such rows is no failure: the result then has an empty order number and no
    // rows.
    StoredPatentOrder order;
    for (; !rows->eof(); rows->next()) {
        order.orderNumber = rows->text(QStringLiteral("prno"));
        // The values follow the member order of the row type, not the column order of the query.
        // The timing comes back from remark, where saveStatements() puts it.
        order.rows.append({rows->text(QStringLiteral("itemId")), rows->text(QStringLiteral("itemName")),
                           rows->text(QStringLiteral("itemDosage")), rows->text(QStringLiteral("itemUnit")),
                           rows->text(QStringLiteral("useway")), rows->text(QStringLiteral("fq")),
                           rows->text(QStringLiteral("remark")), rows->text(QStringLiteral("itemNum")),
                           rows->text(QStringLiteral("itemBigUnit")),
                           Money::fromStoredPrice(rows->number(QStringLiteral("itemPrice"))),
                           rows->integer(QStringLiteral("feeState")) == 1});
    }
    return order;
}

} // namespace patentorder
