#pragma once

#include "catalogue/Money.h"
#include "catalogue/PatentMedicineRow.h"
#include "engine/Knowledge.h"
#include "rx/OrderModel.h"

#include <QStringList>

#include <array>

class HerbPriceCatalogue;
struct CatalogueItem;

// The patent-medicine order (成方) without its widgets: up to five ready-made
// medicines of the clinic's catalogue, each with its dose, usage, frequency,
// meal timing and number of packages, as a table the grid shows and edits.
// The amount is the sum of price × packages; the order is stored with the
// visit and printed with the prescription.
class PatentMedicineOrder : public OrderModel
{
    Q_OBJECT
public:
    static constexpr int RowCount = 5;
    static constexpr int MaxPackages = 999;
    enum Column { Number, Name, Dose, Unit, Useway, Frequency, Timing, Packages, ColumnCount };

    explicit PatentMedicineOrder(const HerbPriceCatalogue &catalogue, QObject *parent = nullptr);

    const PatentMedicineRow &row(int index) const { return m_rows[index]; }
    // The order's number once stored; empty for an order not stored yet.
    const QString &orderNumber() const { return m_orderNumber; }

    // The choices the grid offers for a column; empty where the cell is typed.
    static QStringList options(Column column);

    // The patent medicines (class "2") in use whose pinyin initials or name
    // hold the text, with their price per package; nothing for an empty text.
    QList<OrderSearchEntry> search(const QString &text) const override;
    // A medicine picked from the search into `row`, or the first free row when
    // that one holds a medicine. False when the order holds it or is full.
    bool pick(const CatalogueItem &item, int row);
    // The same for an entry of the search, looked up in the catalogue as it is now.
    bool pick(const OrderSearchEntry &entry, int row) override;
    // "删除": the row is taken out and those under it move up; refused for a charged one.
    bool removeItem(int row) override;
    // Packages typed into a row, as into its cell.
    bool setQuantity(int row, const QString &packages) override;
    void clear() override;
    // The rows of a stored order.
    void load(const QString &orderNumber, const QList<PatentMedicineRow> &rows);

    // The rows that hold a medicine, in their order.
    QList<PatentMedicineRow> medicines() const;
    // The rows that have a name, packages and a price, and the sum of price × packages.
    int chargedKinds() const;
    OrderLine line(int row) const override;
    bool holdsItem(int row) const override { return m_rows[row].holdsItem(); }
    Money amount() const override;
    QString blockingMessage() const override;
    // The print item: "1、name--,packages,package unit| 用法：--dose,unit，,usage(frequency)|...".
    TPerFood printItem() const override;

    // A positive number of at most three decimals; a whole number of packages from 1 to 999.
    static bool isDose(const QString &text);
    static QString packagesError(const QString &text);

    // QAbstractTableModel: the grid's columns, in place of the lines.
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edits of dose, usage, frequency, timing and packages; a dose that is no
    // positive number or packages that are no whole number from 1 to 999 are
    // refused with refused(message).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void changed();
    void refused(const QString &message);

private:
    const HerbPriceCatalogue &m_catalogue;
    std::array<PatentMedicineRow, RowCount> m_rows;
    QString m_orderNumber;
};
