/*
 * Builds a popup menu from a table of entries and decides, when an item is clicked, whether its
 * opener may run. The static functions make the table rows, setEntries turns them into actions,
 * and each item's trigger goes through run, which asks the session for the rights. The user label
 * starts empty and is filled by showLogin on the session's loginChanged, so the entries must be
 * set before the login is announced.
 */
#include "app/FunctionMenu.h"

#include "session/ClinicSession.h"
#include "widgets/MessageService.h"

#include <algorithm>

const QString FunctionMenu::NotAvailableText = QStringLiteral("该功能尚未开放");

FunctionMenu::Entry FunctionMenu::item(const QString &name, const QString &caption, const QStringList &rights,
                                       std::function<void()> open, const QString &hint)
{
    return {Entry::Kind::Item, name, caption, rights, std::move(open), hint};
}

FunctionMenu::Entry FunctionMenu::separator(const QString &name)
{
    return {Entry::Kind::Separator, name};
}

FunctionMenu::Entry FunctionMenu::userLabel(const QString &name)
{
    return {Entry::Kind::UserLabel, name};
}

FunctionMenu::Entry FunctionMenu::submenu(const QString &name, const QString &caption)
{
    return {Entry::Kind::Submenu, name, caption};
}

FunctionMenu::FunctionMenu(ClinicSession &session, QWidget *parent)
    : QMenu(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("pm"));
    // QMenu does not show the tooltips of its actions unless this is set, and the entry hints are
    // tooltips.
    setToolTipsVisible(true);
    connect(&m_session, &ClinicSession::loginChanged, this, &FunctionMenu::showLogin);
}

void FunctionMenu::setEntries(const QList<Entry> &entries)
{
    // Rows go to the menu held here, which a Submenu row replaces for good: A, submenu S, B, C
    // puts A in this menu and B and C in S. A second Submenu row would nest inside the first.
    QMenu *menu = this;
    for (const Entry &entry : entries) {
        switch (entry.kind) {
        case Entry::Kind::Item: {
            QAction *action = menu->addAction(entry.caption);
            action->setObjectName(entry.name);
            if (!entry.hint.isEmpty())
                action->setToolTip(entry.hint);
            // The lambda keeps its own copy of the entry, because the caller's list may be gone
            // when the item is clicked.
            connect(action, &QAction::triggered, this, [this, entry] { run(entry); });
            break;
        }
        case Entry::Kind::Separator:
            menu->addSeparator()->setObjectName(entry.name);
            break;
        case Entry::Kind::UserLabel:
            m_userLabel = menu->addAction(QString());
            m_userLabel->setObjectName(entry.name);
            break;
        case Entry::Kind::Submenu:
            menu = menu->addMenu(entry.caption);
            menu->setObjectName(entry.name);
            menu->menuAction()->setObjectName(entry.name);
            break;
        }
    }
}

void FunctionMenu::run(const Entry &entry)
{
    // Rights are asked at the click, so they follow the current login. They are tested before the
    // opener, so a user without the right gets the permission message even for an item that has no
    // opener.
    const auto held = [this](const QString &right) { return m_session.holds(right); };
    if (!entry.rights.isEmpty() && std::none_of(entry.rights.begin(), entry.rights.end(), held))
        ShowMessage(QStringLiteral("没有权限"));
    else if (entry.open)
        entry.open();
    else
        ShowMessage(NotAvailableText);
}

// The menu names the clinic and the user.
void FunctionMenu::showLogin()
{
    // Null when the table has no user label or is not set yet.
    if (m_userLabel)
        m_userLabel->setText(m_session.login().ShopName + QLatin1Char('/') + m_session.login().UserName);
}
