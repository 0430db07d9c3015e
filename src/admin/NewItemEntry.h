#pragma once

#include "admin/PriceLists.h"

#include <QObject>

class ClinicSession;

namespace admin {

// The new-item dialog without its widgets: the typed item checked and stored
// under the clinic's next id, and the session's price catalogue read again
// so that the pads price it at once.
class NewItemEntry : public QObject
{
    Q_OBJECT
public:
    explicit NewItemEntry(ClinicSession &session, QObject *parent = nullptr);

    // "保存": the name is shown as it is stored (nameShown) before the checks;
    // the first refusal, a failure, an item already there or the success is told.
    void save(const NewItemForm &typed);

Q_SIGNALS:
    void nameShown(const QString &name);
    void notice(const QString &message);

private:
    ClinicSession &m_session;
    PriceLists m_store;
};

} // namespace admin
