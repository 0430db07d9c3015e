/*
 * Turns herb and therapy orders into delimited text and back. Writing joins an item's fields with
 * commas and the items with bars, then appends the usage or method as last entry; reading splits
 * the same way and treats the last entry as that part. Nothing is escaped, so fields must be free
 * of separators before they are written, which cleaned() achieves by dropping them.
 */
#include "catalogue/ContentCodec.h"

namespace content {

namespace {

constexpr QChar EntrySeparator = u'|';
constexpr QChar FieldSeparator = u',';
constexpr QChar PieceSeparator = u'&';

QString itemsText(QChar tag, const QList<Item> &items)
{
    // The tag is the first entry: tag 1 with one item 12, 10, 0.50 gives "1|12,10,0.50".
    QStringList entries{QString(tag)};
    for (const Item &item : items)
        entries << QStringList{item.id, item.quantity, item.price}.join(FieldSeparator);
    return entries.join(EntrySeparator);
}

// The entries after "T|"; nullopt when the piece does not begin with the tag.
std::optional<QStringList> entriesOf(const QString &piece, QChar tag)
{
    // The size test protects the two index accesses. A bare "4|" passes and yields one empty
    // entry, which the callers reject as too few.
    if (piece.size() < 2 || piece[0] != tag || piece[1] != EntrySeparator)
        return std::nullopt;
    return piece.mid(2).split(EntrySeparator);
}

std::optional<Item> itemOf(const QString &entry)
{
    const QStringList fields = entry.split(FieldSeparator);
    // Only the id must be filled; quantity and price may be empty.
    if (fields.size() != 3 || fields[0].isEmpty())
        return std::nullopt;
    return Item{fields[0], fields[1], fields[2]};
}

} // namespace

QString write(const HerbPiece &piece)
{
    if (piece.items.isEmpty())
        return {};
    const Usage &u = piece.usage;
    return itemsText(piece.tag, piece.items) + EntrySeparator
        + QStringList{u.days, u.useway, u.frequency, u.timing, u.decoction}.join(FieldSeparator);
}

QString write(const TherapyPiece &piece)
{
    if (piece.items.isEmpty())
        return {};
    QString method = piece.method;
    method.remove(u' ');
    return itemsText(TherapyTag, piece.items) + EntrySeparator + method;
}

std::optional<HerbPiece> readHerbs(const QString &text)
{
    if (text.isEmpty() || (text[0] != u'1' && text[0] != u'2'))
        return std::nullopt;
    const std::optional<QStringList> entries = entriesOf(text, text[0]);
    if (!entries || entries->size() < 2)
        return std::nullopt;
    HerbPiece piece;
    piece.tag = text[0];
    // Stops before the last entry, which is the usage. Malformed items are skipped, so the result
    // can have no items.
    for (qsizetype i = 0; i + 1 < entries->size(); ++i) {
        if (const std::optional<Item> item = itemOf((*entries)[i]))
            piece.items << *item;
    }
    const QStringList usage = entries->last().split(FieldSeparator);
    // With fewer than five fields the defaults of Usage remain; further fields are ignored.
    if (usage.size() >= 5)
        piece.usage = {usage[0], usage[1], usage[2], usage[3], usage[4]};
    return piece;
}

std::optional<TherapyPiece> readTherapy(const QString &text)
{
    const std::optional<QStringList> entries = entriesOf(text, TherapyTag);
    if (!entries || entries->size() < 2)
        return std::nullopt;
    TherapyPiece piece;
    for (qsizetype i = 0; i + 1 < entries->size(); ++i) {
        if (const std::optional<Item> item = itemOf((*entries)[i]))
            piece.items << *item;
    }
    piece.method = entries->last();
    return piece;
}

QString joinVisit(const QString &first, const QString &second, const QString &therapy)
{
    // Empty pieces keep their separators, as in "A&&C". visitPieces drops them, so a piece is
    // known by its tag, not its position.
    return QStringList{first, second, therapy}.join(PieceSeparator);
}

QStringList visitPieces(const QString &visit)
{
    return visit.split(PieceSeparator, Qt::SkipEmptyParts);
}

bool breaksPiece(QChar c)
{
    return c == EntrySeparator || c == FieldSeparator || c == PieceSeparator || c == u'"' || c == u'\n' || c == u'\r' || c == u'\t';
}

QString cleaned(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!breaksPiece(c))
            out += c;
    }
    return out;
}

QString cleanedMessage()
{
    return QStringLiteral("不能输入 | & , \" 及换行，已去掉");
}

} // namespace content
