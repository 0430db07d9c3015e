/*
 * Holds one herbal prescription as a fixed set of rows, filled by single picks, by formulas or
 * from a stored piece, each herb at most once through these paths. Doses remain text as typed and
 * are parsed to thousandths whenever a weight or an amount is needed. Methods that add herbs first
 * make sure a free row is shown and then announce the change through rowsReplaced(). The stored
 * piece and the print item are written from the same rows and usage.
 */
#include "rx/PrescriptionPad.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "engine/AliasList.h"
#include "rx/PadSearch.h"

namespace {

// The name of a herb of the knowledge (alias type "5") by id.
QString knowledgeHerbName(const AliasList &aliases, const QString &id)
{
    for (const TAliease &alias : aliases.items()) {
        if (alias.types == u"5" && alias.id == id && !alias.name.isEmpty())
            return alias.name;
    }
    return {};
}

} // namespace

PrescriptionPad::PrescriptionPad(int tag, const HerbPriceCatalogue &catalogue, const AliasList &aliases, QObject *parent)
    : OrderModel(RowCount, InitiallyShown, parent)
    , m_tag(tag)
    , m_catalogue(catalogue)
    , m_aliases(aliases)
{
}

void PrescriptionPad::clear()
{
    m_rows.fill(PadRow());
    showInitialRows();
    // Only the number of days is reset; the other usage choices stay. With "0" the amount is zero,
    // and blockingMessage() asks for the days once a herb is entered.
    m_usage.days = QStringLiteral("0");
    rowsReplaced();
}

int PrescriptionPad::addHerbs(const QList<rules::HerbEntry> &herbs)
{
    int added = 0;
    for (const rules::HerbEntry &h : herbs) {
        // A herb already on the pad keeps its row and dose, and the formula's dose for it is
        // ignored. When the rows run out the remaining herbs are dropped, so the result can be
        // smaller than the list.
        if (holds(h.id))
            continue;
        const int index = freeRow();
        if (index < 0)
            break;
        m_rows[index] = PadRow{h.id, h.name, h.dose, h.unit.isEmpty() ? QStringLiteral("g") : h.unit, m_catalogue.GetHerbPriceById(h.id, QStringLiteral("1"))};
        ++added;
    }
    keepOneFreeRowShown();
    rowsReplaced();
    return added;
}

bool PrescriptionPad::pickHerb(const QString &herbId, int replacing)
{
    const CatalogueItem *herb = m_catalogue.herb(herbId);
    if (!herb || holds(herbId, replacing))
        return false;
    // Only a filled row is replaced. Pointing at an empty row, or at none, sends the herb to the
    // row freeRow() gives.
    const bool replaces = replacing >= 0 && replacing < RowCount && !m_rows[replacing].herbId.isEmpty();
    const int index = replaces ? replacing : freeRow();
    if (index < 0)
        return false;
    m_rows[index] = PadRow{herb->id, herb->name, herb->dosage, herb->units.isEmpty() ? QStringLiteral("g") : herb->units, herb->price};
    keepOneFreeRowShown();
    rowsReplaced();
    return true;
}

QList<OrderSearchEntry> PrescriptionPad::search(const QString &text) const
{
    const QString wanted = text.trimmed().toUpper();
    return wanted.isEmpty() ? QList<OrderSearchEntry>() : searchPad(m_catalogue, m_aliases, wanted);
}

bool PrescriptionPad::pick(const OrderSearchEntry &entry, int row)
{
    if (entry.kind == OrderSearchEntry::Kind::Formula) {
        // With no source set, or when it finds nothing, the pad stays as it is. The herbs of a
        // formula go to free rows, whatever row was pointed at.
        if (const auto herbs = m_formulas ? m_formulas(entry.id) : std::nullopt)
            addHerbs(*herbs);
    } else if (entry.selectable()) {
        pickHerb(entry.id, row);
    }
    return true;
}

void PrescriptionPad::load(const content::HerbPiece &piece)
{
    // The piece is added to what the pad already holds, so a different visit needs clear() first.
    for (const content::Item &item : piece.items) {
        if (holds(item.id))
            continue;
        const int index = freeRow();
        if (index < 0)
            break;
        const CatalogueItem *herb = m_catalogue.herb(item.id);
        const QString unit = herb && !herb->units.isEmpty() ? herb->units : QStringLiteral("g");
        // The price comes from the stored piece, so a reopened prescription keeps the prices it
        // was saved with; an unreadable one becomes zero. The piece carries no name or unit, so
        // these are looked up.
        m_rows[index] = PadRow{item.id, nameOf(item.id), item.quantity, unit, Money::parse(item.price).value_or(Money())};
    }
    m_usage = piece.usage;
    keepOneFreeRowShown();
    rowsReplaced();
}

// Unreadable text and negative numbers both end below 0 and are refused, while empty text clears
// the dose.
bool PrescriptionPad::setQuantity(int index, const QString &dose)
{
    // A dose on its way ("0" before "0.5") is taken; the check before saving wants it positive.
    if (!dose.isEmpty() && decimal::parse(dose, DoseDigits).value_or(-1) < 0)
        return false;
    m_rows[index].dose = dose;
    rowsReplaced();
    return true;
}

bool PrescriptionPad::removeItem(int index)
{
    // The row is blanked in place and keeps its unit. The rows below do not move up, unlike in the
    // patent-medicine order.
    const QString unit = m_rows[index].unit;
    m_rows[index] = PadRow();
    m_rows[index].unit = unit;
    rowsReplaced();
    return true;
}

void PrescriptionPad::setUsage(const content::Usage &usage)
{
    m_usage = usage;
    rowsReplaced();
}

OrderLine PrescriptionPad::line(int index) const
{
    const PadRow &r = m_rows[index];
    return {r.herbId, r.name, r.dose, r.unit, r.price};
}

QString PrescriptionPad::weightCaption() const
{
    qint64 grams = 0;
    int count = 0;
    for (const PadRow &r : m_rows) {
        if (r.name.isEmpty() || r.dose.isEmpty())
            continue;
        ++count;
        // Every named herb with a dose is counted, but only doses in grams are weighed. With 10.5
        // g, 4.5 g and 2 条 the sum is 10500 + 4500 = 15000 thousandths, shown as 3 herbs and 15 g.
        if (r.unit == u"g")
            grams += decimal::parse(r.dose, DoseDigits).value_or(0);
    }
    return QStringLiteral("处方(%1味/%2g)").arg(count).arg(decimal::roundScaled(grams, DoseDigits));
}

qint64 PrescriptionPad::exactAmount() const
{
    bool ok = false;
    const int days = m_usage.days.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    qint64 sum = 0;
    for (const PadRow &r : m_rows) {
        if (r.holdsHerb())
            sum += r.price.fen() * decimal::parse(r.dose, DoseDigits).value_or(0);
    }
    return sum * days;
}

Money PrescriptionPad::amount() const
{
    return Money::fromFen(decimal::roundScaled(exactAmount(), DoseDigits));
}

qint64 PrescriptionPad::amountYuan() const
{
    // Three digits for the dose and two for the fen are removed in one step, so the yuan are
    // rounded once and not from the already rounded fen of amount().
    return decimal::roundScaled(exactAmount(), DoseDigits + 2);
}

QString PrescriptionPad::blockingMessage() const
{
    bool holdsHerb = false;
    for (const PadRow &r : m_rows) {
        if (r.herbId.isEmpty() || r.name.trimmed().isEmpty())
            continue;
        if (r.dose.trimmed().isEmpty())
            return r.name + QStringLiteral("剂量没有填写");
        if (!isDose(r.dose))
            return r.name + QStringLiteral("剂量只能为正数");
        holdsHerb = true;
    }
    bool ok = false;
    const int days = m_usage.days.trimmed().toInt(&ok);
    // Days are demanded only when there is a herb, so an unused pad does not hold up the save.
    if (holdsHerb && (!ok || days <= 0))
        return QStringLiteral("剂数没有选择");
    return {};
}

QString PrescriptionPad::piece() const
{
    content::HerbPiece piece;
    // Tag 1 becomes the character '1', by which PrescriptionOrders::loadOrder() recognises the
    // piece; the tag must therefore be a single digit.
    piece.tag = QChar(u'0' + m_tag);
    for (const PadRow &r : m_rows) {
        if (r.holdsHerb())
            piece.items << content::Item{r.herbId, r.dose.trimmed(), r.price.toString()};
    }
    piece.usage = m_usage;
    return content::write(piece);
}

TPerFood PrescriptionPad::printItem() const
{
    TPerFood item;
    QStringList herbs;
    for (const PadRow &r : m_rows) {
        if (r.holdsHerb())
            herbs << QStringList{r.name, r.dose, r.unit}.join(u',');
    }
    item.FoodHer = herbs.join(u'|');
    item.Useway = m_usage.days + QStringLiteral("剂， ") + QStringList{m_usage.useway, m_usage.frequency, m_usage.timing, m_usage.decoction}.join(QStringLiteral("，"));
    return item;
}

bool PrescriptionPad::isDose(const QString &text)
{
    const std::optional<qint64> dose = decimal::parse(text, DoseDigits);
    return dose && *dose > 0;
}

QString PrescriptionPad::nameOf(const QString &herbId) const
{
    QString name = m_catalogue.GetHerbNameById(herbId);
    // The catalogue's name comes first, then the knowledge's, then a label made from the id. The
    // name is thus never empty, which matters because weightCaption() and blockingMessage() skip
    // rows without one.
    if (name.isEmpty())
        name = knowledgeHerbName(m_aliases, herbId);
    return name.isEmpty() ? QStringLiteral("药品%1").arg(herbId) : name;
}
