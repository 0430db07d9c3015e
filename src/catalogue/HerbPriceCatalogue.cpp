/*
 * Builds one in-memory list out of two reads and answers lookups by scanning it from the front.
 * GetHerbPriceList puts the central rows in first and appends the decrypted local treatment
 * definitions after them, and that order decides which of two items with the same id and class is
 * found. The lookups by id and class go through find, which returns a pointer into m_items. Such a
 * pointer must not be kept across a later append or reload, since both can move or destroy the
 * items.
 */
#include "catalogue/HerbPriceCatalogue.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCatalogue, "cy.rx.catalogue", QtWarningMsg)

namespace {

// Herbs, patent medicines and consumables of the clinic (flag >= 0), then its
// treatments, all by ascending name length.
const QString CentralQuery = QStringLiteral(
    "SELECT id,name,pinyin,price,taboo,sbf,toxicity,dosage,bigUnit,unit,useway,0 AS disPrice,NULL AS disDt1,"
    "NULL AS disDt2,'' AS class,classId,'' AS ids,flag,strLen FROM herb_shop WHERE shopId = ? AND flag >= 0 "
    "UNION ALL "
    "SELECT OpeId,name,Pinyin,price,'' AS taboo,'' AS sbf,'' AS toxicity,'' AS dosage,'' AS bigUnit,'' AS unit,"
    "useway,disPrice,disDt1,disDt2,class,3,ids,1,strLen FROM ope_shop WHERE shopId = ? "
    "ORDER BY strLen");

// Treatment definitions other than acupuncture and nursing.
const QString LocalQuery = QStringLiteral(
    "SELECT Id,name2,pinyin,class,ids,strLen,useway FROM ope WHERE class <> ? AND class <> ? ORDER BY strLen");

CatalogueItem centralItem(const ResultSet &row)
{
    CatalogueItem item;
    item.id = row.text(QStringLiteral("id"));
    item.name = row.text(QStringLiteral("name"));
    item.pinyin = row.text(QStringLiteral("pinyin"));
    item.price = Money::fromStoredPrice(row.number(QStringLiteral("price")));
    item.classId = row.text(QStringLiteral("classId"));
    item.className = row.text(QStringLiteral("class"));
    item.taboo = row.text(QStringLiteral("taboo"));
    item.sbf = row.text(QStringLiteral("sbf"));
    item.toxicity = row.text(QStringLiteral("toxicity"));
    item.dosage = row.text(QStringLiteral("dosage"));
    item.bigUnit = row.text(QStringLiteral("bigUnit"));
    item.units = row.text(QStringLiteral("unit"));
    item.useway = row.text(QStringLiteral("useway"));
    item.disPrice = Money::fromStoredPrice(row.number(QStringLiteral("disPrice")));
    item.disDt1 = row.text(QStringLiteral("disDt1"));
    item.disDt2 = row.text(QStringLiteral("disDt2"));
    // Compared as text, so just "0" takes an item off the list. The treatment half of the query
    // selects a constant 1, which keeps every central treatment in use.
    item.inUse = row.text(QStringLiteral("flag")) != u"0";
    return item;
}

} // namespace

bool HerbPriceCatalogue::GetHerbPriceList(TDMServer &db, const QString &shopId, int sqlLiteTag, const TextCipher &cipher)
{
    // The shop id is bound twice because each half of the UNION has its own placeholder. Text that
    // is not a number becomes 0 here.
    Result<ResultSet> central = db.queryReported(Sql(CentralQuery, {shopId.toLongLong(), shopId.toLongLong()}));
    if (!central)
        return false;
    QList<CatalogueItem> items;
    for (; !central->eof(); central->next())
        items.append(centralItem(*central));

    Result<ResultSet> local = db.queryLocal(Sql(LocalQuery, {QStringLiteral("针灸"), QStringLiteral("护理")}), sqlLiteTag);
    // Testing local before eof() lets a failed local read skip the loop and go on to the final
    // move.
    for (; local && !local->eof(); local->next()) {
        const std::optional<QString> name = cipher.DeCrypt(local->text(QStringLiteral("name2")));
        const std::optional<QString> ids = cipher.DeCrypt(local->text(QStringLiteral("ids")));
        // Both texts are needed, so one that cannot be decrypted drops this row alone and the
        // remaining definitions are still read.
        if (!name || !ids) {
            qCWarning(lcCatalogue) << "treatment" << local->text(QStringLiteral("Id")) << "is not readable; left out";
            continue;
        }
        // No price is set, so a treatment known just from the local definitions costs 0. Class "3"
        // is what lets treatment() find it.
        CatalogueItem item;
        item.id = local->text(QStringLiteral("Id"));
        item.name = *name;
        item.pinyin = local->text(QStringLiteral("pinyin"));
        item.classId = QStringLiteral("3");
        item.className = local->text(QStringLiteral("class"));
        item.useway = local->text(QStringLiteral("useway"));
        item.ids = *ids;
        items.append(std::move(item));
    }
    // m_items is first touched here, after the last read.
    m_items = std::move(items);
    return true;
}

// Both id and class must match, because the same id may occur under different classes. The scan is
// linear, so its cost grows with the catalogue.
const CatalogueItem *HerbPriceCatalogue::find(const QString &id, QStringView classId) const
{
    for (const CatalogueItem &item : m_items) {
        if (item.id == id && item.classId == classId)
            return &item;
    }
    return nullptr;
}

// A result of 0 does not tell a missing item from one priced at 0; callers that need the
// difference can use herb() or treatment().
Money HerbPriceCatalogue::GetHerbPriceById(const QString &herId, const QString &classId) const
{
    const CatalogueItem *item = find(herId, classId);
    return item ? item->price : Money();
}

QString HerbPriceCatalogue::GetHerbNameById(const QString &herId) const
{
    for (const CatalogueItem &item : m_items) {
        // Nameless entries are passed over, unlike in herb(). If two herbs have id "12" and the
        // first has no name, this gives the second one's name while herb("12") returns the first.
        if (item.classId == u"1" && item.id == herId && !item.name.isEmpty())
            return item.name;
    }
    return {};
}

const CatalogueItem *HerbPriceCatalogue::herb(const QString &herId) const
{
    return find(herId, u"1");
}

const CatalogueItem *HerbPriceCatalogue::treatment(const QString &id) const
{
    return find(id, u"3");
}
