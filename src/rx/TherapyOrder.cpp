/*
 * Keeps an acupuncture and therapy order in a fixed array of rows and derives the amount, the
 * blocking message, the stored piece and the print item from it. Rows are filled by picking an
 * item, applying a scheme or loading a stored piece, and each of these finishes with
 * rowsReplaced(). Counts are stored as typed, so the methods that read them decide for themselves
 * what an invalid one means.
 */
#include "rx/TherapyOrder.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "engine/AliasList.h"
#include "engine/AliasSearch.h"

const QString TherapyOrder::SchemeClass = QStringLiteral("疾病针灸");

TherapyOrder::TherapyOrder(const HerbPriceCatalogue &catalogue, const AliasList &aliases, QObject *parent)
    : OrderModel(RowCount, InitiallyShown, parent)
    , m_catalogue(catalogue)
    , m_aliases(aliases)
{
}

// The equal-counts setting is not part of the order's content and survives a clear.
void TherapyOrder::clear()
{
    m_rows.fill(TherapyRow());
    showInitialRows();
    m_method.clear();
    rowsReplaced();
}

QList<OrderSearchEntry> TherapyOrder::search(const QString &text) const
{
    QList<OrderSearchEntry> entries;
    const auto found = searchContaining(m_catalogue.items(), text.trimmed().toUpper(), SearchLimit,
                                        [](const CatalogueItem &item) { return item.classId == u"3" && item.inUse; });
    // An entry carries the id and name instead of the pointer, so pick() can find the item again
    // even if the catalogue has changed since the search.
    for (const CatalogueItem *item : found)
        entries.append({OrderSearchEntry::Kind::Item, item->id, item->name});
    return entries;
}

bool TherapyOrder::pick(const OrderSearchEntry &entry, int row)
{
    const CatalogueItem *item = m_catalogue.treatment(entry.id);
    return item && pick(*item, row);
}

bool TherapyOrder::pick(const CatalogueItem &item, int replacing)
{
    // An item with acupoints is a scheme. Its points join the rows already there, unlike in
    // applyScheme(), but its method replaces the present one. The result is true even if no point
    // was added.
    if (!item.ids.isEmpty()) {
        addAcupoints(item.ids);
        m_method = item.useway;
        rowsReplaced();
        return true;
    }
    if (holds(item.id, replacing))
        return false;
    // The row typed over is reused only when it holds an item; text typed into an empty row puts
    // the item into the first free row, which may be a different one.
    const bool replaces = replacing >= 0 && replacing < RowCount && !m_rows[replacing].id.isEmpty();
    const int index = replaces ? replacing : freeRow();
    if (index < 0)
        return false;
    m_rows[index] = TherapyRow{item.id, item.name, QStringLiteral("1"), item.price, item.className};
    rowsReplaced();
    return true;
}

void TherapyOrder::applyScheme(const TherapyScheme &scheme)
{
    // The old rows go first, since addAcupoints() skips points the order holds and fills only free
    // rows.
    m_rows.fill(TherapyRow());
    showInitialRows();
    addAcupoints(scheme.acupoints);
    m_method = scheme.method;
    rowsReplaced();
}

// Leaves the notification to the caller, which sets the method as well and then calls
// rowsReplaced() once for both.
void TherapyOrder::addAcupoints(const QString &acupoints)
{
    for (const QString &entry : acupoints.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(u',');
        // An entry needs an id and a name, and further fields are ignored. A point the order holds
        // keeps its row and count.
        if (fields.size() < 2 || holds(fields[0]))
            continue;
        const int index = freeRow();
        // A full order drops the remaining points.
        if (index < 0)
            break;
        m_rows[index] = TherapyRow{fields[0], fields[1], QStringLiteral("1"), m_catalogue.GetHerbPriceById(fields[0], QStringLiteral("3")), SchemeClass};
    }
}

// Fills free rows without emptying the order, so a caller that wants only the stored piece must
// call clear() first. An unreadable price becomes the default Money, and repeated ids are kept as
// stored.
void TherapyOrder::load(const content::TherapyPiece &piece)
{
    for (const content::Item &item : piece.items) {
        const int index = freeRow();
        if (index < 0)
            break;
        m_rows[index] = TherapyRow{item.id, nameOf(item.id), item.quantity, Money::parse(item.price).value_or(Money()), {}};
    }
    m_method = piece.method;
    rowsReplaced();
}

bool TherapyOrder::setQuantity(int index, const QString &count)
{
    // The text is stored unchecked: amount() leaves out an invalid count and blockingMessage()
    // reports it.
    m_rows[index].count = count;
    if (m_sameCounts) {
        for (TherapyRow &r : m_rows) {
            if (r.holdsItem())
                r.count = count;
        }
    }
    rowsReplaced();
    return true;
}

bool TherapyOrder::removeItem(int index)
{
    m_rows[index] = TherapyRow();
    rowsReplaced();
    return true;
}

void TherapyOrder::setMethod(const QString &method)
{
    m_method = method;
    Q_EMIT changed();
}

OrderLine TherapyOrder::line(int index) const
{
    const TherapyRow &r = m_rows[index];
    return {r.id, r.name, r.count, QStringLiteral("次"), r.price};
}

Money TherapyOrder::amount() const
{
    Money sum;
    for (const TherapyRow &r : m_rows) {
        // Three sessions at 12.50 add 37.50, while a row whose count is "2.5" adds nothing.
        if (r.holdsItem() && isCount(r.count))
            sum += r.price.times(r.count.toInt());
    }
    return sum;
}

QString TherapyOrder::blockingMessage() const
{
    // The first faulty row decides the message, and an empty result means no count stands in the
    // way.
    for (const TherapyRow &r : m_rows) {
        if (!r.holdsItem())
            continue;
        bool number = false;
        const int count = r.count.trimmed().toInt(&number);
        if (!number)
            return QStringLiteral("数量只能填写整数");
        if (count < 1)
            return QStringLiteral("数量不能小于1");
        // The message spells out the limit, so it must be changed together with MaxCount.
        if (count > MaxCount)
            return QStringLiteral("数量不能超过30");
    }
    return {};
}

QString TherapyOrder::piece() const
{
    content::TherapyPiece piece;
    for (const TherapyRow &r : m_rows) {
        if (r.holdsItem())
            piece.items << content::Item{r.id, r.count.trimmed(), r.price.toString()};
    }
    piece.method = m_method;
    return content::write(piece);
}

TPerFood TherapyOrder::printItem() const
{
    TPerFood item;
    QStringList items;
    for (const TherapyRow &r : m_rows) {
        if (r.holdsItem())
            items << QStringList{r.name, r.count, QStringLiteral("次")}.join(u',');
    }
    item.FoodHer = items.join(u'|');
    constexpr int Piece = 30;
    // A method of up to 30 characters is printed as it is. A longer one is cut into pieces under a
    // heading: 70 characters give pieces of 30, 30 and 10, joined by "|".
    if (m_method.size() <= Piece) {
        item.Useway = m_method;
    } else {
        QStringList pieces;
        for (qsizetype i = 0; i < m_method.size(); i += Piece)
            pieces << m_method.mid(i, Piece);
        item.Useway = QStringLiteral("【操作方法】：") + pieces.join(u'|');
    }
    return item;
}

bool TherapyOrder::isCount(const QString &text)
{
    const QString t = text.trimmed();
    // Only the digits 0 to 9 pass, which rules out signs and decimal points. A number too large
    // for an int converts to 0 and fails the range test.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const int count = t.toInt();
    return count >= 1 && count <= MaxCount;
}

// A stored item is named by the clinic's treatment of that id, else by the acupoint.
QString TherapyOrder::nameOf(const QString &id) const
{
    if (const CatalogueItem *item = m_catalogue.treatment(id); item && !item->name.isEmpty())
        return item->name;
    // Acupoints are looked up by number. If neither source has a name, the id itself is shown, as
    // in "项目57", so the row still counts as holding an item.
    const QString acupoint = m_aliases.GetAcuName(id.toInt());
    return acupoint.isEmpty() ? QStringLiteral("项目%1").arg(id) : acupoint;
}
