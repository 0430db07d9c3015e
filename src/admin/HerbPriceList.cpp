/*
 * Connects the price table, the store and the delayed search. Reads end in show(), which fills the
 * model and tells the page; writes go to the store first, and only a successful one changes the
 * model and reloads the session's prices.
 */
#include "admin/HerbPriceList.h"

#include "records/RecordTexts.h"
#include "session/ClinicSession.h"

namespace admin {

HerbPriceList::HerbPriceList(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(session.db(), session.login().ShopId.toLongLong())
{
    connect(&m_search, &DebouncedSearch::searchRequested, this, &HerbPriceList::searchNow);
}

void HerbPriceList::listInUse()
{
    // A search still waiting would otherwise replace this list a moment later.
    m_search.cancel();
    show(m_store.herbs());
}

void HerbPriceList::search(const QString &text)
{
    // The search typed before the forbidden character is dropped too, so the list stays as it is.
    if (records::ChkChr(text))
        m_search.cancel();
    else
        m_search.type(text);
}

void HerbPriceList::searchNow(const QString &text, quint64 generation)
{
    const Result<QList<HerbItem>> found = m_store.findHerbs(text);
    // A keystroke handled while the server answered asked for another text.
    if (m_search.isCurrent(generation))
        show(found);
}

// A failed read leaves the model's rows in place. The flag is set before listed() goes out, so its
// receivers can already ask readFailed().
void HerbPriceList::show(const Result<QList<HerbItem>> &items)
{
    m_readFailed = !items;
    if (items)
        m_model.load(*items);
    else
        Q_EMIT notice(QStringLiteral("网络异常，获取数据失败"));
    Q_EMIT listed();
}

void HerbPriceList::save()
{
    const QList<HerbEdit> edits = m_model.edits();
    if (edits.isEmpty())
        return;
    if (const QString problem = PriceLists::checkHerbEdits(edits); !problem.isEmpty()) {
        Q_EMIT notice(problem);
        return;
    }
    if (!m_store.saveHerbs(edits)) {
        Q_EMIT notice(QStringLiteral("保存失败"));
        return;
    }
    // Reached only after the store succeeded; when saving fails, the typed texts still count as
    // changes and save() can be tried again.
    m_model.acceptEdits();
    m_session.reloadPrices();
    Q_EMIT notice(QStringLiteral("保存成功"));
}

void HerbPriceList::setState(int row, ItemState state)
{
    const qint64 id = m_model.itemId(row);
    // Id 0 stands for the empty last row, a deleted row or a row out of range.
    if (id == 0)
        return;
    if (!m_store.setState(id, state)) {
        Q_EMIT notice(QStringLiteral("操作失败，重新操作"));
        return;
    }
    m_model.setState(row, state);
    m_session.reloadPrices();
}

} // namespace admin
