#pragma once

#include "catalogue/Money.h"
#include "engine/Knowledge.h"
#include "rx/OrderSearchEntry.h"

#include <QAbstractTableModel>

// One row of an order as a form, the cashier or the pharmacy reads it.
struct OrderLine
{
    QString itemId;   // empty on a free row
    QString name;
    QString quantity; // the dose, count or packages, as typed
    QString unit;
    Money price;      // per unit of the quantity
};

// What the order forms of a visit share, without widgets: a fixed number of
// rows of which the first are shown until more are needed, an item at most
// once, the search that fills them, the amount and the message that keeps the
// visit from being saved. Every change ends in changed(). As a table it lists
// the lines (name, quantity, unit, price) for the screens that only read them.
class OrderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum LineColumn { LineName, LineQuantity, LineUnit, LinePrice, LineColumnCount };

    int capacity() const { return m_capacity; }
    int shownRows() const { return m_shown; }
    virtual OrderLine line(int row) const = 0;
    // The row holds an item that is charged and saved.
    virtual bool holdsItem(int row) const = 0;
    int itemCount() const;
    // The first row with neither an item nor a name, shown; -1 when there is none.
    int freeRow();
    // A row other than `except` holds the item.
    bool holds(const QString &itemId, int except = -1) const;

    // Every row emptied.
    virtual void clear() = 0;
    // What the search offers for a typed text.
    virtual QList<OrderSearchEntry> search(const QString &text) const = 0;
    // An entry picked from the search opened on `row`. False when the order
    // refuses it (held already, full, no longer sold): the search stays open.
    virtual bool pick(const OrderSearchEntry &entry, int row) = 0;
    // A quantity typed into a row; false (nothing changed) when it is refused.
    virtual bool setQuantity(int row, const QString &text) = 0;
    // The row's item taken out; false when it may not be.
    virtual bool removeItem(int row) = 0;

    virtual Money amount() const = 0;
    // The amount in whole yuan, as the form shows it and the visit stores it.
    virtual qint64 amountYuan() const { return amount().roundedYuan(); }
    // ChkDosage: empty, or the message that keeps the visit from being saved.
    virtual QString blockingMessage() const = 0;
    virtual TPerFood printItem() const = 0;

    // QAbstractTableModel: the lines, read only.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void changed();

protected:
    OrderModel(int capacity, int initiallyShown, QObject *parent);

    void showInitialRows() { m_shown = m_initiallyShown; }
    // While every shown row holds an item, one more row is shown.
    void keepOneFreeRowShown();
    // Any row may have changed: the views and changed() are told.
    void rowsReplaced();

private:
    bool isFree(int row) const;

    const int m_capacity;
    const int m_initiallyShown;
    int m_shown;
};
