#pragma once

#include "admin/PriceLists.h"

#include <QAbstractTableModel>
#include <QStringList>

// The herb price list as the price screen edits it: a row number, name, price,
// stock, unit, reference dose, package size (规格) and state per item, and one
// empty row after the last. Every cell remembers the text it was loaded with;
// a row is changed while any of its texts differs. The stock can be typed only
// for an item whose stock was 0 when the list was read.
class HerbPriceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Name, Price, Stock, Unit, Dosage, Spec, State, ColumnCount };

    explicit HerbPriceModel(QObject *parent = nullptr);

    void load(const QList<admin::HerbItem> &items);
    // The item id of a row; 0 for the empty row.
    qint64 itemId(int row) const;
    // The changed rows in row order.
    QList<admin::HerbEdit> edits() const;
    // After a successful save: the typed texts become the loaded ones.
    void acceptEdits();
    // The item's state after "启用"/"不启用"; a deleted item's row is emptied.
    void setState(int row, admin::ItemState state);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    struct Row
    {
        qint64 id = 0;
        QStringList loaded; // texts of Name..Spec
        QStringList typed;
        int flag = 1;
        bool changed() const { return typed != loaded; }
    };

    QList<Row> m_rows;
};
