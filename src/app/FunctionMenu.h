// 功能菜单 — renders `ClinicSession` (its login and rights)
#pragma once

#include <QMenu>
#include <QStringList>

#include <functional>

class ClinicSession;

// The function menu of the main window's top bar, built from one table: each
// item opens what its opener opens when the user holds one of its rights.
class FunctionMenu : public QMenu
{
    Q_OBJECT
public:
    // One row of the table. A submenu takes every entry after it.
    struct Entry
    {
        enum class Kind { Item, Separator, UserLabel, Submenu };
        Kind kind = Kind::Item;
        QString name; // the object name
        QString caption;
        QStringList rights;          // the user needs one of them; none: everyone may
        std::function<void()> open;  // none: the function is not available yet
        QString hint;
    };

    static Entry item(const QString &name, const QString &caption, const QStringList &rights = {},
                      std::function<void()> open = {}, const QString &hint = {});
    static Entry separator(const QString &name);
    // The clinic's and the user's name, set at login.
    static Entry userLabel(const QString &name);
    static Entry submenu(const QString &name, const QString &caption);

    // What an item or button of a function not built yet tells the user.
    static const QString NotAvailableText; // "该功能尚未开放"

    explicit FunctionMenu(ClinicSession &session, QWidget *parent = nullptr);

    // Builds the menu; called once.
    void setEntries(const QList<Entry> &entries);

private:
    void run(const Entry &entry);
    void showLogin();

    ClinicSession &m_session;
    QAction *m_userLabel = nullptr;
};
