#pragma once

#include "admin/HerbPriceModel.h"
#include "admin/PriceLists.h"
#include "data/DebouncedSearch.h"

#include <QObject>

class ClinicSession;

namespace admin {

// The herb price list without its widgets: the items in use or those a
// search finds, the typed changes (kept by the model), saving them and the
// item states. Every change that reaches the server reloads the session's
// price catalogue, which the pads price from.
class HerbPriceList : public QObject
{
    Q_OBJECT
public:
    explicit HerbPriceList(ClinicSession &session, QObject *parent = nullptr);

    HerbPriceModel &model() { return m_model; }
    // True after the last read failed: the page offers "刷新".
    bool readFailed() const { return m_readFailed; }

    // The items in use (the page opening, "刷新").
    void listInUse();
    // The search text as typed: once the typing pauses, the items in use or
    // not whose name holds it; a text with a forbidden character asks for nothing.
    void search(const QString &text);
    // Stores the changed rows: the first refusal of a typed text is told and
    // nothing is stored; nothing happens while no row changed.
    void save();
    // "启用", "不启用", "删除" on a row; nothing on the empty row.
    void setState(int row, ItemState state);

Q_SIGNALS:
    // After every read, failed or not.
    void listed();
    void notice(const QString &message);

private:
    void searchNow(const QString &text, quint64 generation);
    void show(const Result<QList<HerbItem>> &items);

    ClinicSession &m_session;
    PriceLists m_store;
    HerbPriceModel m_model;
    DebouncedSearch m_search;
    bool m_readFailed = false;
};

} // namespace admin
