/*
 * Holds the staff list and the one form being edited, and moves accounts between them and the
 * store. load fills the list, select and startNew put a form on show, and save writes it and loads
 * again. The id in m_form decides what a save does: 0 adds an account, another value changes that
 * one.
 */
#include "admin/StaffEditor.h"

#include "session/ClinicSession.h"
#include "session/Rights.h"

#include <algorithm>

namespace admin {

StaffListModel::StaffListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void StaffListModel::setMembers(QList<StaffMember> members)
{
    beginResetModel();
    m_members = std::move(members);
    endResetModel();
}

int StaffListModel::rowCount(const QModelIndex &parent) const
{
    // Short lists are padded: three members give ten rows, of which the last seven are blank.
    return parent.isValid() ? 0 : std::max(int(m_members.size()), ShownRows);
}

int StaffListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StaffListModel::data(const QModelIndex &index, int role) const
{
    // Padding rows have valid indexes but no member behind them, so the row is tested before the
    // lookup.
    if (!index.isValid() || index.row() >= m_members.size() || role != Qt::DisplayRole)
        return {};
    const StaffMember &m = m_members[index.row()];
    switch (index.column()) {
    case Name:
        return m.name;
    case Gender:
        return m.gender;
    case Phone:
        return m.phone;
    case Address:
        return m.address;
    default:
        return {};
    }
}

StaffEditor::StaffEditor(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_store(session.db(), session.cipher(), session.login().ShopId.toLongLong(), session.login().ShopName)
{
}

StaffForm StaffEditor::formOf(const StaffMember &member)
{
    QStringList held;
    // The captions follow the order of rights::all(), whatever the order in power.
    for (const QString &right : rights::all()) {
        if (rights::holds(member.power, right))
            held << right;
    }
    return {member.id, member.name, member.gender, member.phone, member.password, QString::number(member.fee),
            held, member.commission.cells(), member.role};
}

void StaffEditor::load()
{
    if (Result<QList<StaffMember>> members = m_store.members())
        m_model.setMembers(std::move(*members));
}

void StaffEditor::select(int row)
{
    const QList<StaffMember> &members = m_model.members();
    // The view can pass a padding row, hence the upper bound.
    if (row >= 0 && row < members.size() && !members[row].name.isEmpty())
        show(formOf(members[row]));
}

void StaffEditor::startNew(const StaffForm &typed)
{
    StaffForm fresh = typed;
    fresh.id = 0;
    fresh.name.clear();
    fresh.phone.clear();
    fresh.password.clear();
    show(fresh);
}

void StaffEditor::show(const StaffForm &form)
{
    m_form = form;
    Q_EMIT formChanged();
}

bool StaffEditor::save(const StaffForm &typed)
{
    // The id is taken from the form on show, before it is overwritten; the one in typed is
    // ignored.
    const qint64 editing = m_form.id;
    m_form = typed;
    m_form.id = editing;
    const Result<StaffMember> member = StaffStore::check(m_form);
    if (!member) {
        Q_EMIT notice(member.error());
        return false;
    }
    Q_EMIT busy(true);
    const Result<qint64> saved = m_store.save(*member);
    Q_EMIT busy(false);
    if (!saved) {
        // Only a unique-key clash shows the store's own text.
        Q_EMIT notice(saved.failure().kind == Failure::Kind::UniqueViolation ? saved.error() : QStringLiteral("保存失败"));
        return false;
    }
    // Keeping the new id makes a second save change this account instead of adding another.
    m_form.id = *saved;
    Q_EMIT notice(QStringLiteral("保存成功"));
    load();
    return true;
}

} // namespace admin
