/*
 * Keeps two lists of texts per item, loaded and typed, and shows the typed ones as an editable
 * table. load() fills both alike, setData() changes only the typed one, edits() reports where they
 * differ, and acceptEdits() makes them equal again after a save. An id of 0 marks a row as empty:
 * it shows blanks, takes no typing and yields no edit.
 */
#include "admin/HerbPriceModel.h"

namespace {

// The text lists start at Name, so a column's place in them is the column less FirstText: Price,
// column 2, is at 1.
constexpr int FirstText = HerbPriceModel::Name;
constexpr int TextCount = HerbPriceModel::State - HerbPriceModel::Name;

} // namespace

HerbPriceModel::HerbPriceModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HerbPriceModel::load(const QList<admin::HerbItem> &items)
{
    beginResetModel();
    m_rows.clear();
    for (const admin::HerbItem &item : items) {
        // The order must follow the columns Name to Spec. Stock is cut to one decimal, so 12.34 is
        // shown as "12.3".
        const QStringList texts{item.name, item.price.toString(), QString::number(item.stock, 'f', 1), item.bigUnit,
                                item.dosage, item.spec};
        m_rows.append({item.id, texts, texts, item.flag});
    }
    endResetModel();
}

qint64 HerbPriceModel::itemId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

QList<admin::HerbEdit> HerbPriceModel::edits() const
{
    QList<admin::HerbEdit> out;
    for (const Row &row : m_rows) {
        if (row.id == 0 || !row.changed())
            continue;
        const auto text = [&row](int column) { return row.typed[column - FirstText]; };
        // An unchanged stock goes out as an empty text, while the other texts are sent as they
        // stand. Its loaded text is rounded and need not equal the stored figure.
        const QString stock = text(Stock) != row.loaded[Stock - FirstText] ? text(Stock) : QString();
        out.append({row.id, text(Name), text(Price), stock, text(Unit), text(Dosage), text(Spec)});
    }
    return out;
}

void HerbPriceModel::acceptEdits()
{
    for (Row &row : m_rows) {
        if (row.id != 0 && row.changed()) {
            // A stock typed into a zero item becomes the loaded one here, so flags() locks it from
            // now on unless it is still 0.
            row.loaded = row.typed;
            row.flag = 1; // a saved item is in use
        }
    }
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void HerbPriceModel::setState(int row, admin::ItemState state)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The row is emptied rather than removed, so the rows below keep their indexes and numbers.
    // Both lists get six equal blank texts, so it does not count as changed.
    if (state == admin::ItemState::Deleted)
        m_rows[row] = Row{0, QStringList(TextCount), QStringList(TextCount), 0};
    else
        m_rows[row].flag = int(state);
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int HerbPriceModel::rowCount(const QModelIndex &parent) const
{
    // The extra row has no entry in m_rows, so row numbers must be checked against m_rows, not
    // rowCount(), before indexing.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int HerbPriceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HerbPriceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row &row = m_rows[index.row()];
    if (row.id == 0)
        return QString();
    switch (index.column()) {
    case Number:
        return index.row() + 1;
    case State:
        return row.flag == 1 ? QStringLiteral("已启用") : QStringLiteral("未启用");
    // The remaining columns are Name to Spec, the ones with a place in the text lists.
    default:
        return row.typed[index.column() - FirstText];
    }
}

QVariant HerbPriceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{QString(), "药名", "价格", "库存", "单位", "参考剂量", "规格", "使用状态"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return headers.value(section);
}

Qt::ItemFlags HerbPriceModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()].id == 0)
        return flags;
    const Row &row = m_rows[index.row()];
    const int column = index.column();
    // The loaded text decides, not the typed one, so a stock being entered for a zero item can
    // still be corrected before the save.
    const bool stockLocked = column == Stock && row.loaded[Stock - FirstText].toDouble() != 0;
    if (column >= FirstText && column < State && !stockLocked)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool HerbPriceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The editable flag is given only to text columns of rows with an item, which keeps both
    // indexes below in range.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_rows[index.row()].typed[index.column() - FirstText] = value.toString();
    Q_EMIT dataChanged(index, index);
    return true;
}
