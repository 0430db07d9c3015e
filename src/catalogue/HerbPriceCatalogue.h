#pragma once

#include "catalogue/Money.h"

#include <QList>
#include <QString>

class TDMServer;
class TextCipher;

// One item the clinic sells: a herb (class "1"), a patent medicine ("2"), or a
// treatment or consumable ("3"), with its price and the safety texts of a herb.
struct CatalogueItem
{
    QString id;
    QString classId;
    QString name;
    QString pinyin;
    Money price;
    QString className;
    QString taboo;    // finding ids, comma-separated
    QString sbf;      // names of incompatible herbs, as the price list keeps them
    QString toxicity;
    QString dosage;   // the dose offered when the item is picked
    QString bigUnit;
    QString units;
    QString useway;
    Money disPrice;
    QString disDt1;
    QString disDt2;
    QString ids;      // a treatment scheme's acupoints, "id,name|..."
    // False for an item the clinic has taken off its list (flag 0): it is still
    // priced and named for the visits that hold it, but no search offers it.
    bool inUse = true;
};

// The clinic's price catalogue in memory: every herb, patent medicine, treatment
// and consumable it sells, followed by the treatment definitions of the local
// knowledge database. Lookups walk from the top and take the first fit, so the
// clinic's own price list wins over a local definition of the same id.
class HerbPriceCatalogue
{
public:
    // Reads the clinic's price list from the central server and the local
    // treatment definitions, and replaces the catalogue with them. False when
    // the central read failed (already reported by the gateway); the catalogue
    // is then unchanged. A failed local read leaves the central items.
    bool GetHerbPriceList(TDMServer &db, const QString &shopId, int sqlLiteTag, const TextCipher &cipher);

    // The price of the first item with this id and class; 0 when there is none.
    Money GetHerbPriceById(const QString &herId, const QString &classId) const;
    // The name of the first herb (class "1") with this id and a name; empty when none.
    QString GetHerbNameById(const QString &herId) const;
    // The first herb with this id, in use or not; nullptr when there is none.
    const CatalogueItem *herb(const QString &herId) const;
    // The first item of class "3" with this id; nullptr when there is none.
    const CatalogueItem *treatment(const QString &id) const;

    // Adds an item created elsewhere (a new item of the clinic's price list).
    void append(CatalogueItem item) { m_items.append(std::move(item)); }
    const QList<CatalogueItem> &items() const { return m_items; }

private:
    const CatalogueItem *find(const QString &id, QStringView classId) const;

    QList<CatalogueItem> m_items;
};
