/*
 * Gathers the orders of a visit into printable documents, either from orders the caller already
 * holds or from a visit read back from the database. The reading goes one way: the visit row gives
 * the header and the clinic, the clinic gives the price catalogue, and then the stored content and
 * the patent medicines are loaded into the orders. The pages are built from those orders on
 * request, so the same visit can be printed again with another printing time.
 */
#include "print/VisitDocuments.h"

#include "catalogue/ContentCodec.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "records/PatentMedicineStore.h"
#include "records/RecordTexts.h"

namespace printing {

PrintDocument prescription(const PrintHeader &header, const PrescriptionParts &orders, const QDateTime &printedAt)
{
    struct Part
    {
        QString heading;
        TPerFood item;
    };
    // The first pad goes in unconditionally, so a visit without any herbs or patent medicines
    // still gets a prescription page with one entry.
    QList<Part> parts{{QStringLiteral("处方一"), orders.first.printItem()}};
    qint64 fee = orders.first.amountYuan();
    if (orders.second && orders.second->itemCount() > 0) {
        parts.append({QStringLiteral("处方二"), orders.second->printItem()});
        fee += orders.second->amountYuan();
    }
    if (orders.patent.itemCount() > 0) {
        // An empty first pad gives way only when patent medicines are there to print. With an
        // empty first pad, a filled second pad and patent medicines, the page keeps "处方二" and
        // "成药".
        if (orders.first.itemCount() == 0)
            parts.removeFirst();
        parts.append({QStringLiteral("成药"), orders.patent.printItem()});
        fee += orders.patent.amountYuan();
    }
    PrintDocument document{header, QStringLiteral("处方"), {}, QString::number(fee), printedAt};
    for (Part &part : parts) {
        // The count is taken after the removal above, so a lone order keeps the PreName its
        // printItem() gave it.
        if (parts.size() > 1)
            part.item.PreName = part.heading;
        document.entries.append(part.item);
    }
    return document;
}

PrintDocument therapyOrder(const PrintHeader &header, const TherapyOrder &therapy, const QDateTime &printedAt)
{
    return {header, QStringLiteral("针灸单"), {therapy.printItem()}, QString::number(therapy.amountYuan()), printedAt};
}

// The catalogue and the aliases are declared before the orders in the class, so they are already
// constructed when the orders receive them. Keep that order of declaration.
StoredVisit::StoredVisit()
    : m_first(1, m_catalogue, m_aliases)
    , m_second(2, m_catalogue, m_aliases)
    , m_patent(m_catalogue)
    , m_therapy(m_catalogue, m_aliases)
{
}

Result<std::unique_ptr<StoredVisit>> StoredVisit::read(TDMServer &db, const TextCipher &cipher, const QString &outpatNum,
                                                       int sqlLiteTag)
{
    // The patient must exist in the visit's own clinic, while a missing clinic or doctor row still
    // lets the visit through with those columns null. The search is by outpatNum alone, and the
    // clinic is learned from the row found.
    Result<ResultSet> row = db.query(Sql(
        QStringLiteral("SELECT v.shopId, v.wrDate, v.tcmDisease, v.prContent, p.name, p.gender, p.age, p.tel, "
                       "p.wrDate AS registered, s.name AS clinic, u.name AS doctor "
                       "FROM his_reg_a v JOIN pat p ON p.PatId = v.patId AND p.shopId = v.shopId "
                       "LEFT JOIN shop s ON s.id = v.shopId LEFT JOIN [user] u ON u.id = v.drId AND u.shopId = v.shopId "
                       "WHERE v.outpatNum = ?"),
        {outpatNum}));
    if (!row)
        return row.failure();
    if (row->eof())
        return Failure{QStringLiteral("没有找到门诊号为%1的就诊记录").arg(outpatNum), Failure::Kind::Missing};

    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<StoredVisit> visit(new StoredVisit);
    const qint64 shopId = row->value(QStringLiteral("shopId")).toLongLong();
    visit->m_header = {row->text(QStringLiteral("clinic")),
                       outpatNum,
                       row->dateTime(QStringLiteral("wrDate")).date(),
                       row->text(QStringLiteral("name")),
                       row->text(QStringLiteral("gender")),
                       records::CalaAge(row->integer(QStringLiteral("age")), row->value(QStringLiteral("registered")).toDate()),
                       cipher.DeCrypt(row->text(QStringLiteral("tel"))).value_or(QString()),
                       row->text(QStringLiteral("tcmDisease")),
                       row->text(QStringLiteral("doctor"))};
    if (!visit->m_catalogue.GetHerbPriceList(db, QString::number(shopId), sqlLiteTag, cipher))
        return Failure{TDMServer::NetworkErrorText};
    // Tag '2' sends herbs to the second pad and any other tag to the first. A piece that neither
    // reader recognises is passed over.
    for (const QString &piece : content::visitPieces(row->text(QStringLiteral("prContent")))) {
        if (const std::optional<content::HerbPiece> herbs = content::readHerbs(piece)) {
            visit->m_secondUsed |= herbs->tag == u'2';
            (herbs->tag == u'2' ? visit->m_second : visit->m_first).load(*herbs);
        } else if (const std::optional<content::TherapyPiece> therapy = content::readTherapy(piece)) {
            visit->m_therapy.load(*therapy);
        }
    }
    Result<StoredPatentOrder> patent = patentorder::read(db, shopId, outpatNum);
    if (!patent)
        return patent.failure();
    visit->m_patent.load(patent->orderNumber, patent->rows);
    return visit;
}

QList<PrintDocument> StoredVisit::documents(const QDateTime &printedAt) const
{
    QList<PrintDocument> pages{
        prescription(m_header, {m_first, m_secondUsed ? &m_second : nullptr, m_patent}, printedAt)};
    if (m_therapy.itemCount() > 0)
        pages.append(therapyOrder(m_header, m_therapy, printedAt));
    return pages;
}

} // namespace printing
