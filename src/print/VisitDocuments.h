#pragma once

#include "catalogue/HerbPriceCatalogue.h"
#include "data/Result.h"
#include "engine/AliasList.h"
#include "print/PrintDocument.h"
#include "rx/PatentMedicineOrder.h"
#include "rx/PrescriptionPad.h"
#include "rx/TherapyOrder.h"

#include <memory>

class TDMServer;
class TextCipher;

// The pages a visit prints, made from its orders: the prescription (the
// herbal pads, then the patent medicines) and the treatment order.
namespace printing {

// The orders a prescription page shows.
struct PrescriptionParts
{
    const PrescriptionPad &first;
    const PrescriptionPad *second; // null while the second pad takes no part
    const PatentMedicineOrder &patent;
};

// "处方": the herbs of the pads and the patent medicines, each order under its
// own heading when there are several, and the sum of their amounts.
PrintDocument prescription(const PrintHeader &header, const PrescriptionParts &orders, const QDateTime &printedAt);
// "针灸单": the acupoints and treatments with their method and amount.
PrintDocument therapyOrder(const PrintHeader &header, const TherapyOrder &therapy, const QDateTime &printedAt);

// A stored visit of any clinic as it prints: its clinic, day, patient,
// diagnosis and doctor, and its orders priced as stored and named from its
// clinic's catalogue.
class StoredVisit
{
public:
    static Result<std::unique_ptr<StoredVisit>> read(TDMServer &db, const TextCipher &cipher, const QString &outpatNum,
                                                     int sqlLiteTag);

    const PrintHeader &header() const { return m_header; }
    // The prescription, and the treatment order when it holds items.
    QList<PrintDocument> documents(const QDateTime &printedAt) const;

private:
    StoredVisit();

    PrintHeader m_header;
    HerbPriceCatalogue m_catalogue;
    AliasList m_aliases;
    PrescriptionPad m_first;
    PrescriptionPad m_second;
    PatentMedicineOrder m_patent;
    TherapyOrder m_therapy;
    bool m_secondUsed = false;
};

} // namespace printing
