#pragma once

#include <QWidget>

class ClickLabel;
class QLineEdit;
class QListWidget;

// The search panel of an order (pnlSearch): the search edit, the button "关闭"
// and the list. A row of the order opens it under itself with the typed
// character; every change of the text asks the order for entries; Down or Enter
// goes to the list, Enter or a double click there picks.
class OrderSearchPanel : public QWidget
{
    Q_OBJECT
public:
    OrderSearchPanel(const QString &listName, QSize size, QWidget *parent);

    // Shown in front at `pos` (in the parent's coordinates) with `text` in the
    // edit, which has the focus with the caret at the end.
    void open(QPoint pos, const QString &text);
    void close();
    // The entries; those that are not selectable (a separator) carry no pick.
    void setEntries(const QStringList &captions, const QList<bool> &selectable);
    // Moves the focus to the list and selects its first entry.
    void focusList();
    QString text() const;
    int currentRow() const;

Q_SIGNALS:
    void searched(const QString &text);
    void picked(int row);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edtSearch;
    ClickLabel *pnlCloseSearch;
    QListWidget *m_list;
};
