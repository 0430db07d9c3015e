/*
 * Holds the therapy prices for editing and stores the one price they share. Rows come from the
 * store through load(), a typed price spreads to all rows in setData(), and save() checks the
 * first row's text on behalf of the whole list. Each row keeps its loaded text beside its typed
 * text, and the difference between the two decides whether there is anything to store. The loaded
 * texts catch up only after a successful write.
 */
#include "admin/TherapyPriceList.h"

#include "admin/Entries.h"
#include "session/ClinicSession.h"

#include <algorithm>

namespace admin {

TherapyPriceModel::TherapyPriceModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TherapyPriceModel::load(const QList<TherapyItem> &items)
{
    beginResetModel();
    m_rows.clear();
    // Both texts start out equal, so changed() is false right after a load.
    for (const TherapyItem &item : items)
        m_rows.append({item.name, item.price.yuanText(), item.price.yuanText()});
    endResetModel();
}

QString TherapyPriceModel::typedPrice() const
{
    return m_rows.isEmpty() ? QString() : m_rows.first().typed;
}

bool TherapyPriceModel::changed() const
{
    // Compares text, not amounts: a row loaded as "12" and typed as "12.0" counts as changed.
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.typed != row.loaded; });
}

void TherapyPriceModel::acceptEdits()
{
    for (Row &row : m_rows)
        row.loaded = row.typed;
}

int TherapyPriceModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0; the same goes for the columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TherapyPriceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TherapyPriceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row &row = m_rows[index.row()];
    switch (index.column()) {
    case Number:
        return QString::number(index.row() + 1);
    case Name:
        return row.name;
    default:
        return row.typed;
    }
}

QVariant TherapyPriceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{"序号", "穴位名", "价格"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return headers.value(section);
}

Qt::ItemFlags TherapyPriceModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() == Price ? flags | Qt::ItemIsEditable : flags;
}

bool TherapyPriceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    for (Row &row : m_rows)
        row.typed = value.toString();
    // An editable index exists only when there is a row, so the last row number here is at least
    // 0. The range covers the whole price column because views must repaint the rows the user did
    // not touch as well.
    Q_EMIT dataChanged(this->index(0, Price), this->index(rowCount() - 1, Price));
    return true;
}

TherapyPriceList::TherapyPriceList(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(session.db(), session.login().ShopId.toLongLong())
{
}

void TherapyPriceList::load()
{
    const Result<QList<TherapyItem>> items = m_store.therapies();
    // Set before listed() goes out, so a receiver can already ask readFailed(). After a failure
    // the model keeps the rows it had.
    m_readFailed = !items;
    if (items)
        m_model.load(*items);
    else
        Q_EMIT notice(QStringLiteral("获取穴位数据失败"));
    Q_EMIT listed();
}

void TherapyPriceList::pageShown()
{
    // An earlier failed read or an empty list leaves no rows, so the next showing tries again.
    if (m_model.isEmpty())
        load();
}

void TherapyPriceList::save()
{
    if (m_model.isEmpty())
        return;
    // The price is checked before the test for changes, so an unacceptable price is reported even
    // when nobody edited it.
    const Result<int> price = entries::therapyPrice(m_model.typedPrice());
    if (!price) {
        Q_EMIT notice(price.error());
        return;
    }
    if (!m_model.changed())
        return;
    if (!m_store.setTherapyPrice(*price)) {
        Q_EMIT notice(QStringLiteral("保存失败"));
        return;
    }
    // Reached only after the store took the price. After a failed write the rows still count as
    // changed and save() can be tried again; after a success a second save() does nothing.
    m_model.acceptEdits();
    m_session.reloadPrices();
    Q_EMIT notice(QStringLiteral("保存成功"));
}

} // namespace admin
