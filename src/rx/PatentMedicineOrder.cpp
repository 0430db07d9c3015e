/*
 * Keeps the medicines of an order in a fixed array of rows that pick() fills from the catalogue
 * and load() from a stored order. Typed cells and setQuantity() share one path through setData(),
 * which checks the text and either emits refused or stores it and emits changed. Operations that
 * replace whole rows end in rowsReplaced() instead. The amount, the check before saving and the
 * print item are worked out from the rows on each call, skipping those without a medicine.
 */
#include "rx/PatentMedicineOrder.h"

#include "catalogue/HerbPriceCatalogue.h"

#include <algorithm>

namespace {

constexpr int DoseDigits = 3;

// The field of a row that a column shows; none for the item number.
QString PatentMedicineRow::*fieldOf(int column)
{
    switch (column) {
    case PatentMedicineOrder::Name:
        return &PatentMedicineRow::name;
    case PatentMedicineOrder::Dose:
        return &PatentMedicineRow::dose;
    case PatentMedicineOrder::Unit:
        return &PatentMedicineRow::unit;
    case PatentMedicineOrder::Useway:
        return &PatentMedicineRow::useway;
    case PatentMedicineOrder::Frequency:
        return &PatentMedicineRow::frequency;
    case PatentMedicineOrder::Timing:
        return &PatentMedicineRow::timing;
    case PatentMedicineOrder::Packages:
        return &PatentMedicineRow::packages;
    default:
        // Following a null member pointer is undefined, so callers must keep other columns away:
        // data() answers Number itself, and setData() comes here only for columns that flags()
        // makes editable.
        return nullptr;
    }
}

} // namespace

// The catalogue is held by reference and must outlive the order.
PatentMedicineOrder::PatentMedicineOrder(const HerbPriceCatalogue &catalogue, QObject *parent)
    : OrderModel(RowCount, RowCount, parent)
    , m_catalogue(catalogue)
{
}

QStringList PatentMedicineOrder::options(Column column)
{
    switch (column) {
    case Useway:
        return {QStringLiteral("口服"), QStringLiteral("外用")};
    case Frequency:
        return {QStringLiteral("每日三次"), QStringLiteral("每日两次"), QStringLiteral("每日一次")};
    case Timing:
        return {QStringLiteral("饭前"), QStringLiteral("饭中"), QStringLiteral("饭后")};
    default:
        return {};
    }
}

QList<OrderSearchEntry> PatentMedicineOrder::search(const QString &text) const
{
    // contains() is case-sensitive, so typed initials are raised to upper case before they are
    // compared.
    const QString wanted = text.trimmed().toUpper();
    QList<OrderSearchEntry> found;
    if (wanted.isEmpty())
        return found;
    for (const CatalogueItem &item : m_catalogue.items()) {
        // Hits keep the catalogue's order and are not capped, unlike those of a pad's search.
        if (item.classId == u"2" && item.inUse && (item.pinyin.contains(wanted) || item.name.contains(wanted)))
            found.append({OrderSearchEntry::Kind::Item, item.id,
                          QStringLiteral("%1  %2元/%3").arg(item.name, item.price.toString(), item.bigUnit)});
    }
    return found;
}

bool PatentMedicineOrder::pick(const OrderSearchEntry &entry, int row)
{
    const auto &items = m_catalogue.items();
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&entry](const CatalogueItem &i) { return i.classId == u"2" && i.id == entry.id; });
    // An id that has left the catalogue since the list was shown ends the search at end() and
    // gives false, and the iterator is not followed.
    return item != items.end() && pick(*item, row);
}

bool PatentMedicineOrder::pick(const CatalogueItem &item, int row)
{
    if (holds(item.id))
        return false;
    // A row outside the table, such as -1, is treated like an occupied one: the medicine goes to a
    // free row instead of overwriting anything.
    if (row < 0 || row >= RowCount || m_rows[row].holdsItem())
        row = freeRow();
    if (row < 0)
        return false;
    // The values follow the order of the struct's fields. Frequency and packages start empty, so
    // blockingMessage() stops the save until packages are typed, while the timing starts as after
    // meals. The charged flag is not given and keeps its default.
    m_rows[row] = {item.id, item.name, item.dosage, item.units, item.useway, {}, QStringLiteral("饭后"), {}, item.bigUnit,
                   item.price};
    rowsReplaced();
    return true;
}

bool PatentMedicineOrder::removeItem(int row)
{
    if (row < 0 || row >= RowCount || !m_rows[row].holdsItem())
        return false;
    if (m_rows[row].charged) {
        Q_EMIT refused(QStringLiteral("已收费，不能删除"));
        return false;
    }
    // Removing B from A, B, C leaves A, C with no gap. The last slot has to be reset afterwards,
    // because shifting leaves it with a moved-from row when all five were filled.
    std::shift_left(m_rows.begin() + row, m_rows.end(), 1);
    m_rows.back() = {};
    rowsReplaced();
    return true;
}

bool PatentMedicineOrder::setQuantity(int row, const QString &packages)
{
    return setData(index(row, Packages), packages);
}

void PatentMedicineOrder::clear()
{
    m_rows = {};
    m_orderNumber.clear();
    rowsReplaced();
}

void PatentMedicineOrder::load(const QString &orderNumber, const QList<PatentMedicineRow> &rows)
{
    m_rows = {};
    // Resetting the array first leaves blank rows behind a short order; the minimum keeps a longer
    // one from writing past the fifth row, and its further rows are dropped.
    std::copy_n(rows.begin(), std::min<qsizetype>(rows.size(), RowCount), m_rows.begin());
    m_orderNumber = orderNumber;
    rowsReplaced();
}

QList<PatentMedicineRow> PatentMedicineOrder::medicines() const
{
    QList<PatentMedicineRow> held;
    std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(held), [](const PatentMedicineRow &r) { return r.holdsItem(); });
    return held;
}

int PatentMedicineOrder::chargedKinds() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const PatentMedicineRow &r) {
        // A medicine with a zero price or without valid packages is not counted here, though
        // medicines() still returns it.
        return r.holdsItem() && packagesError(r.packages).isEmpty() && !r.price.isZero();
    }));
}

OrderLine PatentMedicineOrder::line(int row) const
{
    const PatentMedicineRow &r = m_rows[row];
    return {r.itemId, r.name, r.packages, r.bigUnit, r.price};
}

Money PatentMedicineOrder::amount() const
{
    Money sum;
    for (const PatentMedicineRow &r : m_rows) {
        // A row whose packages are empty or invalid adds nothing and does not spoil the sum. Two
        // packages at 12.50 beside a medicine with no packages yet give 25.00.
        if (r.holdsItem() && packagesError(r.packages).isEmpty())
            sum += r.price.times(r.packages.toLongLong());
    }
    return sum;
}

QString PatentMedicineOrder::blockingMessage() const
{
    // Reports the first problem from the top. The values are checked again although setData()
    // checks typed ones, because doses from the catalogue and rows from load() never pass through
    // it. Emptiness is tested before validity so that a blank cell gets its own message. Usage,
    // frequency and timing may stay empty.
    for (const PatentMedicineRow &r : m_rows) {
        if (!r.holdsItem())
            continue;
        if (r.dose.trimmed().isEmpty())
            return r.name + QStringLiteral("剂量没有填写");
        if (!isDose(r.dose))
            return r.name + QStringLiteral("剂量只能为正数");
        if (r.packages.trimmed().isEmpty())
            return r.name + QStringLiteral("数量没有填写");
        if (const QString error = packagesError(r.packages); !error.isEmpty())
            return r.name + error;
    }
    return {};
}

TPerFood PatentMedicineOrder::printItem() const
{
    QStringList pieces;
    int number = 0;
    for (const PatentMedicineRow &r : m_rows) {
        if (!r.holdsItem())
            continue;
        QString usage = r.useway;
        if (!r.frequency.isEmpty())
            usage += u'(' + r.frequency + u')';
        if (!r.timing.isEmpty())
            usage += r.timing;
        // The number counts medicines, not table rows. Two packages (盒) of X at a dose of 6 g, 口服,
        // 每日三次, 饭后 give "1、X--,2,盒" and " 用法：--6,g，,口服(每日三次)饭后". The texts are passed to one arg()
        // call, so a percent sign inside a name is not taken for a placeholder.
        pieces << QStringLiteral("%1、%2--,%3,%4").arg(++number).arg(r.name, r.packages, r.bigUnit)
               << QStringLiteral(" 用法：--%1,%2，,%3").arg(r.dose, r.unit, usage);
    }
    TPerFood item;
    item.FoodHer = pieces.join(u'|');
    return item;
}

bool PatentMedicineOrder::isDose(const QString &text)
{
    // The dose is parsed as a whole number of thousandths, so "0.5" becomes 500; text that cannot
    // be read gives no value and is no dose.
    const std::optional<qint64> dose = decimal::parse(text, DoseDigits);
    return dose && *dose > 0;
}

QString PatentMedicineOrder::packagesError(const QString &text)
{
    const QString t = text.trimmed();
    // isDigit() also accepts digits of other scripts, which toInt() cannot read, hence the limit
    // to ASCII. Empty text fails here too, so callers that allow it or word it differently test
    // for it first.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return QStringLiteral("数量只能填写整数");
    // The length is tested before the value because toInt() returns 0 on overflow, and a very long
    // number would then be reported as below 1 instead of above 999.
    if (t.size() > 3 || t.toInt() > MaxPackages)
        return QStringLiteral("数量不能大于%1").arg(MaxPackages);
    if (t.toInt() < 1)
        return QStringLiteral("数量不能小于1");
    return {};
}

int PatentMedicineOrder::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PatentMedicineOrder::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const PatentMedicineRow &r = m_rows[index.row()];
    // The item number is derived from the row's position and not stored, so it stays right when
    // removeItem() moves rows up.
    if (index.column() == Number)
        return r.holdsItem() ? QString::number(index.row() + 1) : QString();
    return r.*fieldOf(index.column());
}

QVariant PatentMedicineOrder::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The captions stand in the order of the Column enum and must be changed together with it; the
    // first, for the number, is empty.
    static const QStringList headers{{},
                                     QStringLiteral("药名"),
                                     QStringLiteral("剂量"),
                                     QStringLiteral("单位"),
                                     QStringLiteral("用法"),
                                     QStringLiteral("频次"),
                                     QStringLiteral("饭前/饭后"),
                                     QStringLiteral("数量")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return headers[section];
}

Qt::ItemFlags PatentMedicineOrder::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const PatentMedicineRow &r = m_rows[index.row()];
    // Name and unit are left out because they come from the catalogue with the pick. Since
    // setData() asks flags() first, this list and the charged test also decide what code can
    // change, not just what the grid lets the user edit.
    static constexpr std::array editable{Dose, Useway, Frequency, Timing, Packages};
    if (r.holdsItem() && !r.charged && std::find(editable.begin(), editable.end(), index.column()) != editable.end())
        f |= Qt::ItemIsEditable;
    return f;
}

bool PatentMedicineOrder::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    PatentMedicineRow &r = m_rows[index.row()];
    const QString text = value.toString().trimmed();
    // Only the usage, frequency and timing columns have choices, so the last test below concerns
    // them alone. Empty text passes every test and clears the cell; blockingMessage() asks for a
    // missing dose or packages later.
    const QStringList choices = options(Column(index.column()));
    QString error;
    if (index.column() == Dose && !text.isEmpty() && !isDose(text))
        error = QStringLiteral("剂量只能为正数");
    else if (index.column() == Packages && !text.isEmpty())
        error = packagesError(text);
    else if (!choices.isEmpty() && !text.isEmpty() && !choices.contains(text))
        error = QStringLiteral("只能从列表中选择");
    if (!error.isEmpty()) {
        Q_EMIT refused(r.name + error);
        return false;
    }
    QString &target = r.*fieldOf(index.column());
    // Unchanged text counts as success but emits nothing, so closing an editor without an edit
    // does not mark the order as changed.
    if (target == text)
        return true;
    target = text;
    Q_EMIT dataChanged(index, index);
    Q_EMIT changed();
    return true;
}
