/*
 * Reads and changes the herb_shop and ope_shop rows of one shop id, and checks typed rows before
 * they are written. saveHerbs and addItem both run their static check first, because they later
 * dereference the results of entries::herbPrice and entries::stock without testing them again.
 * Names are stored together with values computed from them, the pinyin and the length before the
 * bracket. Deleting only sets a negative flag, so the herb reads and updates filter on flag to
 * leave such rows alone.
 */
#include "admin/PriceLists.h"

#include "admin/Entries.h"
#include "data/Pinyin.h"
#include "data/TDMServer.h"
#include "records/RecordTexts.h"

namespace admin {

namespace {

// Two workstations adding items at once may pick the same next id; the unique
// key (shopId, Id) refuses the second, which then tries the next one.
constexpr int IdAttempts = 5;

QVariant stored(Money price)
{
    // The cast comes before the division so that the fraction survives: 1250 fen is bound as 12.5,
    // where a whole-number division would give 12.
    return double(price.fen()) / 100;
}

QString likePattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to be doubled first; done later, this would also double the backslashes
    // put before "%" and "_" and undo their escaping.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The outer "%" signs stay unescaped as wildcards: "5%" becomes "%5\%%", and an empty text
    // becomes "%%", which any name matches.
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

PriceLists::PriceLists(TDMServer &db, qint64 shopId)
    : m_db(db)
    , m_shopId(shopId)
{
}

Result<QList<HerbItem>> PriceLists::herbs() const
{
    return readHerbs(QStringLiteral("flag = 1"), {});
}

Result<QList<HerbItem>> PriceLists::findHerbs(const QString &text) const
{
    // The ESCAPE character must be the one likePattern puts in front of the wildcards.
    return readHerbs(QStringLiteral("flag >= 0 AND name LIKE ? ESCAPE '\\'"), {likePattern(text.trimmed())});
}

Result<QList<HerbItem>> PriceLists::readHerbs(const QString &condition, const QVariantList &values) const
{
    // The condition becomes part of the SQL text, so callers pass fixed text only and hand typed
    // input over in values. Those are bound after the shop id, so the condition's placeholders
    // must stay behind that of shopId. Only classid 1 is read; items that addItem stores under
    // another class do not appear here.
    Result<ResultSet> rows = m_db.query(
        Sql(QStringLiteral("SELECT Id,name,price,stock,Unit,bigUnit,dosage,spec,flag FROM herb_shop "
                           "WHERE shopId = ? AND classid = 1 AND %1 ORDER BY aid").arg(condition),
            QVariantList{m_shopId} + values));
    if (!rows)
        return rows.failure();
    QList<HerbItem> items;
    for (; !rows->eof(); rows->next()) {
        items.append({rows->value(QStringLiteral("Id")).toLongLong(), rows->text(QStringLiteral("name")),
                      Money::fromStoredPrice(rows->number(QStringLiteral("price"))), rows->number(QStringLiteral("stock")),
                      rows->text(QStringLiteral("Unit")), rows->text(QStringLiteral("bigUnit")),
                      rows->text(QStringLiteral("dosage")), rows->text(QStringLiteral("spec")),
                      rows->integer(QStringLiteral("flag"))});
    }
    return items;
}

QString PriceLists::checkHerbEdits(const QList<HerbEdit> &edits)
{
    for (const HerbEdit &edit : edits) {
        if (edit.name.trimmed().isEmpty())
            return QStringLiteral("药名没有填写");
        if (records::ChkChr(edit.name))
            return QStringLiteral("名称中有符号");
        if (const Result<Money> price = entries::herbPrice(edit.price); !price)
            return price.error();
        // A null text skips the check just as saveHerbs skips the column; a text that is empty but
        // not null still goes through entries::stock.
        if (!edit.stock.isNull()) {
            if (const Result<double> stock = entries::stock(edit.stock); !stock)
                return stock.error();
        }
    }
    return {};
}

Result<void> PriceLists::saveHerbs(const QList<HerbEdit> &edits)
{
    if (const QString problem = checkHerbEdits(edits); !problem.isEmpty())
        return Failure{problem};
    // All rows share one transaction, so a failure on the third edit fails the save of the first
    // two as well.
    const Result<bool> saved = m_db.inTransaction<bool>([&](const Transaction &work) -> Result<bool> {
        for (const HerbEdit &edit : edits) {
            const QString name = edit.name.trimmed();
            // pinyin and strLen derive from the name and are rewritten with it so that they cannot
            // drift apart.
            QString set = QStringLiteral("name = ?, pinyin = ?, strLen = ?, price = ?, spec = ?, dosage = ?, bigUnit = ?, flag = 1");
            QVariantList values{name, GetHZPYStr(name), nameLength(name), stored(*entries::herbPrice(edit.price)),
                                edit.spec, edit.dosage, edit.bigUnit};
            // The column and its value are added together, and before the two key values, because
            // placeholders are bound by position.
            if (!edit.stock.isNull()) {
                set += QStringLiteral(", stock = ?");
                values << *entries::stock(edit.stock);
            }
            values << m_shopId << edit.id;
            const Result<int> changed = work.write(
                Sql(QStringLiteral("UPDATE herb_shop SET %1 WHERE shopId = ? AND Id = ? AND flag >= 0").arg(set), values));
            if (!changed)
                return changed.failure();
            // A count of 0 means that the shop has no such id or that the item is deleted, since
            // the WHERE clause skips negative flags.
            if (*changed != 1)
                return Failure{QStringLiteral("no item %1 in the price list").arg(edit.id), Failure::Kind::Missing};
        }
        return true;
    });
    if (!saved)
        return saved.failure();
    return {};
}

Result<void> PriceLists::setState(qint64 id, ItemState state)
{
    // The flag test makes deletion final here: a deleted item cannot be enabled again, and
    // deleting it twice ends in Missing.
    const Result<int> changed = m_db.write(Sql(QStringLiteral("UPDATE herb_shop SET flag = ? WHERE shopId = ? AND Id = ? AND flag >= 0"),
                                               {int(state), m_shopId, id}));
    if (!changed)
        return changed.failure();
    if (*changed != 1)
        return Failure{QStringLiteral("no item %1 in the price list").arg(id), Failure::Kind::Missing};
    return {};
}

Result<QList<TherapyItem>> PriceLists::therapies() const
{
    Result<ResultSet> rows = m_db.query(Sql(QStringLiteral("SELECT OpeId,name,price FROM ope_shop WHERE shopId = ? ORDER BY OpeId"), {m_shopId}));
    if (!rows)
        return rows.failure();
    QList<TherapyItem> items;
    for (; !rows->eof(); rows->next()) {
        items.append({rows->value(QStringLiteral("OpeId")).toLongLong(), rows->text(QStringLiteral("name")),
                      Money::fromStoredPrice(rows->number(QStringLiteral("price")))});
    }
    return items;
}

Result<void> PriceLists::setTherapyPrice(int yuan)
{
    // There is no test of the row count, so a shop without therapy items also reports success.
    const Result<int> changed = m_db.write(Sql(QStringLiteral("UPDATE ope_shop SET price = ? WHERE shopId = ?"), {yuan, m_shopId}));
    if (!changed)
        return changed.failure();
    return {};
}

QString PriceLists::itemName(const QString &typed)
{
    QString name = typed.trimmed();
    // Only the first full-width opening bracket is replaced, and a closing one stays as typed.
    // This gives nameLength the "(" it looks for.
    if (const qsizetype bracket = name.indexOf(u'（'); bracket >= 0)
        name[bracket] = u'(';
    return name;
}

int PriceLists::nameLength(const QString &name)
{
    // "黄芪(蜜炙)" gives 2; a name without a bracket counts in full.
    const qsizetype bracket = name.indexOf(u'(');
    return int(bracket >= 0 ? bracket : name.size());
}

QString PriceLists::checkNewItem(const NewItemForm &form)
{
    const QString name = itemName(form.name);
    if (name.isEmpty())
        return QStringLiteral("名称没有填写");
    // A leading bracket would make nameLength 0. The name has gone through itemName by now, so a
    // full-width one is caught too.
    if (name.startsWith(u'('))
        return QStringLiteral("括号不能为名称的第一个字符");
    if (records::ChkChr(name))
        return QStringLiteral("名称中有符号");
    // A blank price is tested before parsing so that the user reads that it is missing; the stock
    // below is handled the same way.
    if (form.price.trimmed().isEmpty())
        return QStringLiteral("价格没有填写");
    if (const Result<Money> price = entries::herbPrice(form.price); !price)
        return price.error();
    if (records::ChkChr(form.spec))
        return QStringLiteral("规格中有符号");
    if (form.stock.trimmed().isEmpty())
        return QStringLiteral("库存没有填写");
    if (const Result<double> stock = entries::stock(form.stock); !stock)
        return stock.error();
    return {};
}

Result<std::optional<NewItem>> PriceLists::addItem(const NewItemForm &form)
{
    // The check is repeated even if the caller has run it, because the price and stock are
    // dereferenced below and must have parsed.
    if (const QString problem = checkNewItem(form); !problem.isEmpty())
        return Failure{problem};
    // The id stays 0 until the insert has chosen one.
    NewItem item{0, itemName(form.name), GetHZPYStr(itemName(form.name)), *entries::herbPrice(form.price),
                 form.unit, form.bigUnit, form.dosage.trimmed(), form.classId};
    const QString spec = form.spec.trimmed();
    // Each attempt opens a new transaction, so both the duplicate test and the highest id are read
    // afresh.
    for (int attempt = 1;; ++attempt) {
        Result<std::optional<NewItem>> added = m_db.inTransaction<std::optional<NewItem>>(
            [&](const Transaction &work) -> Result<std::optional<NewItem>> {
                // The flag is not part of this test, so an item marked deleted still counts as
                // present.
                Result<ResultSet> same = work.read(Sql(QStringLiteral("SELECT Id FROM herb_shop WHERE shopId = ? AND name = ? AND spec = ?"),
                                                       {m_shopId, item.name, spec}));
                if (!same)
                    return same.failure();
                if (!same->eof())
                    return std::optional<NewItem>();
                // The id is computed inside the INSERT: with a highest Id of 41 the row gets 42.
                // For a shop without items max(Id) is null and COALESCE makes the id 1; the
                // aggregate still yields one row, so the insert takes place. The shop id is bound
                // twice, first as a value and last for the WHERE clause.
                const Result<qint64> id = work.insert(
                    Sql(QStringLiteral("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,spec,dosage,stock,classid,bigUnit,flag,strLen) "
                                       "SELECT ?,COALESCE(max(Id),0) + 1,?,?,?,?,?,?,?,?,?,1,? FROM herb_shop WHERE shopId = ?"),
                        {m_shopId, item.name, item.pinyin, stored(item.price), item.unit, spec, item.dosage,
                         *entries::stock(form.stock), item.classId, item.bigUnit, nameLength(item.name), m_shopId}),
                    QStringLiteral("Id"));
                if (!id)
                    return id.failure();
                NewItem stored = item;
                stored.id = *id;
                return std::optional<NewItem>(stored);
            });
        // Only a unique-key clash is tried again. An added item, a duplicate (an empty optional)
        // and other failures return at once, and a clash on the fifth attempt goes back to the
        // caller as it is.
        if (added || added.failure().kind != Failure::Kind::UniqueViolation || attempt == IdAttempts)
            return added;
    }
}

} // namespace admin
