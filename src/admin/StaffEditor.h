#pragma once

#include "admin/StaffStore.h"

#include <QAbstractTableModel>
#include <QObject>

class ClinicSession;

namespace admin {

// The clinic's staff accounts as the staff list shows them: name, gender, an
// empty column, phone and address, in at least ten rows.
class StaffListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Gender, Blank, Phone, Address, ColumnCount };
    static constexpr int ShownRows = 10;

    explicit StaffListModel(QObject *parent = nullptr);

    void setMembers(QList<StaffMember> members);
    const QList<StaffMember> &members() const { return m_members; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<StaffMember> m_members;
};

// The staff window without its widgets: the list of the clinic's accounts and
// the form being edited, held as one value. Choosing an account shows it in
// the form; "清除" starts a new account keeping what a colleague likely shares
// (gender, fee, role, rights, commission); saving adds the account while the
// form holds none, else changes the one chosen.
class StaffEditor : public QObject
{
    Q_OBJECT
public:
    explicit StaffEditor(ClinicSession &session, QObject *parent = nullptr);

    StaffListModel &model() { return m_model; }
    // The form as last shown or saved; its id is the account being edited, 0 for a new one.
    const StaffForm &form() const { return m_form; }
    // The form showing an account: its password plain, its rights as captions.
    static StaffForm formOf(const StaffMember &member);

    // Reads the accounts; a failed read leaves the list as it was.
    void load();
    // A row of the list; nothing on a row without an account.
    void select(int row);
    // "清除": the typed form without name, phone and password, for a new account.
    void startNew(const StaffForm &typed);
    // "保存": the typed form checked and stored for the account being edited;
    // the list is read again after a save. False when nothing was stored.
    bool save(const StaffForm &typed);

Q_SIGNALS:
    // The form to show changed (an account chosen, "清除").
    void formChanged();
    // While the store is written: the window shows the busy cursor.
    void busy(bool busy);
    void notice(const QString &message);

private:
    void show(const StaffForm &form);

    StaffStore m_store;
    StaffListModel m_model;
    StaffForm m_form;
};

} // namespace admin
