#pragma once

#include "catalogue/Money.h"
#include "data/Result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class TDMServer;

namespace admin {

// One row of the clinic's herb price list.
struct HerbItem
{
    qint64 id = 0;
    QString name;
    Money price;
    double stock = 0;
    QString unit;    // the use unit a dose is written in
    QString bigUnit; // the sale unit the list shows
    QString dosage;
    QString spec;
    int flag = 1;    // 1 in use, 0 not in use, negative deleted
};

// A changed row of the herb list as typed; texts are checked when saved.
struct HerbEdit
{
    qint64 id = 0;
    QString name;
    QString price;
    QString stock; // empty: the stock is not written
    QString bigUnit;
    QString dosage;
    QString spec;
};

// One item of the clinic's acupuncture and therapy price list.
struct TherapyItem
{
    qint64 opeId = 0;
    QString name;
    Money price;
};

// A new item of the clinic's price list as typed into the new-item dialog.
struct NewItemForm
{
    QString name;
    QString price;
    QString spec;
    QString unit;    // use unit
    QString bigUnit; // sale unit
    int classId = 1; // 1 herb, 2 patent medicine, 3 consumable
    QString stock;
    QString dosage;
};

// A new item as it was stored.
struct NewItem
{
    qint64 id = 0;
    QString name;
    QString pinyin;
    Money price;
    QString unit;
    QString bigUnit;
    QString dosage;
    int classId = 1;
};

// The flag of an item of the herb list.
enum class ItemState { InUse = 1, NotInUse = 0, Deleted = -1 };

// The price lists of one clinic on the central server. Reads and writes bind
// every value; the checks of typed texts refuse with the text the user sees
// (Failure kind Error) before anything is written; each save runs in one
// transaction and fails unless every row it meant changed.
class PriceLists
{
public:
    PriceLists(TDMServer &db, qint64 shopId);

    // The herbs in use.
    Result<QList<HerbItem>> herbs() const;
    // Every herb whose name holds the text, in use or not ("%" and "_" are
    // plain characters); an empty text finds them all. Deleted items never.
    Result<QList<HerbItem>> findHerbs(const QString &text) const;
    // The first refusal of the changed rows, in row order; empty when all pass.
    static QString checkHerbEdits(const QList<HerbEdit> &edits);
    // Stores the changed rows (which enables them); the use unit stays as it is.
    Result<void> saveHerbs(const QList<HerbEdit> &edits);
    // "启用", "不启用", "删除": deleting marks the item, which old visits still name.
    Result<void> setState(qint64 id, ItemState state);

    Result<QList<TherapyItem>> therapies() const;
    // Sets the one price of every therapy item of the clinic.
    Result<void> setTherapyPrice(int yuan);

    // The first refusal of the new-item form; empty when it passes.
    static QString checkNewItem(const NewItemForm &form);
    // Stores a checked new item under the clinic's next item id; nullopt when
    // the clinic has an item of the same name and package size (nothing stored).
    Result<std::optional<NewItem>> addItem(const NewItemForm &form);
    // The name a new item is stored under: trimmed, a full-width "（" made "(".
    static QString itemName(const QString &typed);
    // The length the catalogue matches names by: the characters before the first "(".
    static int nameLength(const QString &name);

private:
    Result<QList<HerbItem>> readHerbs(const QString &condition, const QVariantList &values) const;

    TDMServer &m_db;
    qint64 m_shopId;
};

} // namespace admin
