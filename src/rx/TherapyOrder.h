#pragma once

#include "catalogue/ContentCodec.h"
#include "catalogue/Money.h"
#include "engine/Knowledge.h"
#include "rx/OrderModel.h"

#include <array>

class AliasList;
class HerbPriceCatalogue;
struct CatalogueItem;

struct TherapyRow
{
    QString id;
    QString name;
    QString count; // as typed, "1" when picked
    Money price;
    QString className;

    bool holdsItem() const { return !id.isEmpty() && !name.trimmed().isEmpty(); }
};

// A therapy scheme of the local treatment definitions: its acupoints
// ("id,name|...") and its operation method.
struct TherapyScheme
{
    QString id;
    QString acupoints;
    QString method;
};

// The acupuncture and therapy order without its widgets: 24 rows of acupoints
// and treatments with a count each, the operation method, the amount and the
// content piece of the visit.
class TherapyOrder : public OrderModel
{
    Q_OBJECT
public:
    static constexpr int RowCount = 24;
    static constexpr int InitiallyShown = 12;
    static constexpr int MaxCount = 30;
    static constexpr int SearchLimit = 11;
    static const QString SchemeClass; // "疾病针灸": acupoints that came with a scheme

    TherapyOrder(const HerbPriceCatalogue &catalogue, const AliasList &aliases, QObject *parent = nullptr);

    const TherapyRow &row(int index) const { return m_rows[index]; }
    const QString &method() const { return m_method; }
    bool sameCounts() const { return m_sameCounts; }
    void setSameCounts(bool same) { m_sameCounts = same; }

    void clear() override;
    // The items of class "3" (treatments, schemes, consumables) in use whose
    // pinyin initials or name hold the text, up to 11.
    QList<OrderSearchEntry> search(const QString &text) const override;
    // A picked item: a scheme adds its acupoints, another item goes into
    // `replacing` (a row typed over) or the first free row, priced to the fen.
    // False when the order holds it already or is full.
    bool pick(const CatalogueItem &item, int replacing = -1);
    // The same for an entry of the search, looked up in the catalogue as it is now.
    bool pick(const OrderSearchEntry &entry, int row) override;
    // A scheme double-clicked in the tree: the order is replaced by its acupoints and method.
    void applyScheme(const TherapyScheme &scheme);
    // SetOpe: the rows of a stored piece, prices as stored, named from the catalogue or the acupoints.
    void load(const content::TherapyPiece &piece);

    // A count typed into a row; with equal counts it goes to every item.
    bool setQuantity(int index, const QString &count) override;
    bool removeItem(int index) override;
    void setMethod(const QString &method);

    OrderLine line(int index) const override;
    bool holdsItem(int index) const override { return m_rows[index].holdsItem(); }
    // The row holds an item whose count is no whole number from 1 to 30: it is outlined.
    bool countRefused(int index) const { return m_rows[index].holdsItem() && !isCount(m_rows[index].count); }
    // Only a valid count is charged: a count of 2.5 is refused, never charged as 2.
    Money amount() const override;
    QString blockingMessage() const override;
    QString piece() const;
    TPerFood printItem() const override;

    // A whole number from 1 to 30.
    static bool isCount(const QString &text);

private:
    void addAcupoints(const QString &acupoints);
    QString nameOf(const QString &id) const;

    const HerbPriceCatalogue &m_catalogue;
    const AliasList &m_aliases;
    std::array<TherapyRow, RowCount> m_rows;
    QString m_method;
    bool m_sameCounts = false;
};
