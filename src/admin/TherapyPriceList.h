#pragma once

#include "admin/PriceLists.h"

#include <QAbstractTableModel>
#include <QObject>

class ClinicSession;

namespace admin {

// The therapy price list as its page edits it: a row number, the name and the
// price of each item. One price applies to every item: a price typed into any
// row becomes every row's price. The list is changed while a row's price
// differs from the one it was loaded with.
class TherapyPriceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Name, Price, ColumnCount };

    explicit TherapyPriceModel(QObject *parent = nullptr);

    void load(const QList<TherapyItem> &items);
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The price the first row shows; empty without rows.
    QString typedPrice() const;
    bool changed() const;
    // After a successful save: the typed prices become the loaded ones.
    void acceptEdits();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    struct Row
    {
        QString name;
        QString loaded;
        QString typed;
    };

    QList<Row> m_rows;
};

// The therapy price list without its widgets: read on the first view of its
// page, the common price checked and stored, and the session's price
// catalogue read again after a save.
class TherapyPriceList : public QObject
{
    Q_OBJECT
public:
    explicit TherapyPriceList(ClinicSession &session, QObject *parent = nullptr);

    TherapyPriceModel &model() { return m_model; }
    // True after the last read failed: the page offers "刷新".
    bool readFailed() const { return m_readFailed; }

    // Reads the list ("刷新").
    void load();
    // The page shown: the list is read unless it holds items.
    void pageShown();
    // Stores the common price: a refused price is told; nothing happens
    // while no row's price changed.
    void save();

Q_SIGNALS:
    // After every read, failed or not.
    void listed();
    void notice(const QString &message);

private:
    ClinicSession &m_session;
    PriceLists m_store;
    TherapyPriceModel m_model;
    bool m_readFailed = false;
};

} // namespace admin
