/*
 * Implements the row bookkeeping and the read-only table shared by orders of fixed capacity. The
 * lines themselves come from the subclass through line() and holdsItem(), so nothing is cached
 * here but the number of shown rows. That number is separate from rowCount(), which is always the
 * capacity.
 */
#include "rx/OrderModel.h"

OrderModel::OrderModel(int capacity, int initiallyShown, QObject *parent)
    : QAbstractTableModel(parent)
    , m_capacity(capacity)
    , m_initiallyShown(initiallyShown)
    , m_shown(initiallyShown)
{
}

int OrderModel::itemCount() const
{
    int count = 0;
    for (int row = 0; row < m_capacity; ++row)
        count += holdsItem(row) ? 1 : 0;
    return count;
}

int OrderModel::freeRow()
{
    for (int row = 0; row < m_capacity; ++row) {
        if (isFree(row)) {
            // With 5 rows shown and all taken, row 5 is returned and 6 rows are shown.
            m_shown = std::max(m_shown, row + 1);
            return row;
        }
    }
    return -1;
}

bool OrderModel::holds(const QString &itemId, int except) const
{
    for (int row = 0; row < m_capacity; ++row) {
        // Free rows have an empty id, so an empty itemId must not count as held.
        if (row != except && !itemId.isEmpty() && line(row).itemId == itemId)
            return true;
    }
    return false;
}

void OrderModel::keepOneFreeRowShown()
{
    for (int row = 0; row < m_shown; ++row) {
        if (isFree(row))
            return;
    }
    m_shown = std::min(m_shown + 1, m_capacity);
}

void OrderModel::rowsReplaced()
{
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT changed();
}

bool OrderModel::isFree(int row) const
{
    const OrderLine l = line(row);
    // A name typed without an item keeps freeRow() from handing out the row.
    return l.itemId.isEmpty() && l.name.trimmed().isEmpty();
}

int OrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_capacity;
}

int OrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : LineColumnCount;
}

QVariant OrderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const OrderLine l = line(index.row());
    switch (index.column()) {
    case LineName:
        return l.name;
    case LineQuantity:
        return l.quantity;
    case LineUnit:
        return l.unit;
    case LinePrice:
        return l.itemId.isEmpty() ? QString() : l.price.toString();
    default:
        return {};
    }
}
