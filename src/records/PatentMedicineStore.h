#pragma once

#include "catalogue/OrderVisit.h"
#include "catalogue/PatentMedicineRow.h"
#include "data/Result.h"
#include "data/Sql.h"

class TDMServer;

// The patent-medicine order of a visit in the clinic's records: one row of
// his_item_lst for the order and one row of his_item (group 3, "成药") per
// medicine, written in the transaction that saves the visit.
namespace patentorder {

// The order's number: the visit's outpatient number followed by "3".
QString orderNumber(const QString &outpatNum);

// The statements that make the stored order hold `medicines` (the rows of the
// form that hold a medicine): the rows not yet charged are replaced by the
// form's, charged rows stay as they are, the order row is written once, and a
// visit with medicines to pay is marked unpaid. Every value is bound and every
// statement keeps to the clinic and the visit.
QList<Sql> saveStatements(const QList<PatentMedicineRow> &medicines, const OrderVisit &visit);

// The stored order of a visit of the clinic, in the order its rows were written.
Result<StoredPatentOrder> read(TDMServer &db, qint64 shopId, const QString &outpatNum);

} // namespace patentorder
