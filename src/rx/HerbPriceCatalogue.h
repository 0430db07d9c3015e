#pragma once

#include "engine/Knowledge.h"

#include <QList>
#include <QString>

class TDMServer;
class TextCipher;

// The clinic's price catalogue in memory: every herb (class "1"), patent medicine
// ("2"), treatment and consumable ("3") it sells, with prices and safety texts,
// followed by the treatment definitions of the local knowledge database.
// Lookups walk from the top and take the first fit, so the clinic's own price
// list wins over a local definition of the same id. Loading appends.
class HerbPriceCatalogue
{
public:
    // Loads the clinic's price list from the central server and the local
    // treatment definitions. False when the central read failed (already
    // reported by the gateway); a failed local read leaves the central items.
    bool GetHerbPriceList(TDMServer &db, const QString &shopId, int sqlLiteTag, const TextCipher &cipher);

    // The price of the first item with this id and class; 0 when there is none.
    double GetHerbPriceById(const QString &herId, const QString &classId) const;
    // The name of the first herb (class "1") with this id and a name; empty when none.
    QString GetHerbNameById(const QString &herId) const;

    // Adds an item created elsewhere (a new item of the clinic's price list).
    void append(TAliease item) { m_items.append(std::move(item)); }
    const QList<TAliease> &items() const { return m_items; }

private:
    QList<TAliease> m_items;
};
