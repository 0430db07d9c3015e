/*
 * Takes a typed item through name clean-up, checks and insert, and reloads the session's prices
 * only after a row was added; each path ends in one notice.
 */
#include "admin/NewItemEntry.h"

#include "session/ClinicSession.h"

namespace admin {

NewItemEntry::NewItemEntry(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(session.db(), session.login().ShopId.toLongLong())
{
}

void NewItemEntry::save(const NewItemForm &typed)
{
    NewItemForm form = typed;
    form.name = PriceLists::itemName(typed.name);
    Q_EMIT nameShown(form.name);
    if (const QString problem = PriceLists::checkNewItem(form); !problem.isEmpty()) {
        Q_EMIT notice(problem);
        return;
    }
    const Result<std::optional<NewItem>> added = m_store.addItem(form);
    if (!added) {
        Q_EMIT notice(QStringLiteral("保存失败"));
        return;
    }
    // The outer Result holds a failed write, the inner optional is empty for a duplicate, so the
    // two tests need this order.
    if (!*added) {
        Q_EMIT notice(QStringLiteral("该物品已存在"));
        return;
    }
    m_session.reloadPrices();
    Q_EMIT notice(QStringLiteral("保存成功"));
}

} // namespace admin
