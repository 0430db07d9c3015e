#pragma once

#include "catalogue/ContentCodec.h"
#include "catalogue/Money.h"
#include "engine/Knowledge.h"

#include <QObject>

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
class TherapyOrder : public QObject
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
    int shownRows() const { return m_shown; }
    const QString &method() const { return m_method; }
    bool sameCounts() const { return m_sameCounts; }
    void setSameCounts(bool same) { m_sameCounts = same; }

    void clear();
    // The items of class "3" (treatments, schemes, consumables) in use whose
    // pinyin initials or name hold the text, up to 11.
    QList<const CatalogueItem *> search(const QString &text) const;
    // A picked item: a scheme adds its acupoints, another item goes into
    // `replacing` (a row typed over) or the first free row, priced to the fen.
    // False when the order holds it already or is full.
    bool pick(const CatalogueItem &item, int replacing = -1);
    // A scheme double-clicked in the tree: the order is replaced by its acupoints and method.
    void applyScheme(const TherapyScheme &scheme);
    // SetOpe: the rows of a stored piece, prices as stored, named from the catalogue or the acupoints.
    void load(const content::TherapyPiece &piece);

    // A count typed into a row; with equal counts it goes to every item.
    void setCount(int index, const QString &count);
    void removeRow(int index);
    void setMethod(const QString &method);

    int itemCount() const;
    Money amount() const;
    qint64 amountYuan() const { return amount().roundedYuan(); }
    // ChkDosage: empty, or the message that keeps the visit from being saved.
    QString blockingMessage() const;
    QString piece() const;
    TPerFood printItem() const;

    // A whole number from 1 to 30.
    static bool isCount(const QString &text);

Q_SIGNALS:
    void changed();

private:
    int freeRow();
    bool holds(const QString &id, int except = -1) const;
    void addAcupoints(const QString &acupoints);
    QString nameOf(const QString &id) const;

    const HerbPriceCatalogue &m_catalogue;
    const AliasList &m_aliases;
    std::array<TherapyRow, RowCount> m_rows;
    int m_shown = InitiallyShown;
    QString m_method;
    bool m_sameCounts = false;
};
