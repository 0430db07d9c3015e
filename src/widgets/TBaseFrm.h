#pragma once

#include <QDialog>
#include <QPointer>

class ClickLabel;
class QLabel;

// The borderless base of the program's dialogs: a 45 px title bar with the
// dialog's title and a close button, thin light frame strips, a dark client
// area (pnlBaseCenter) that derived dialogs fill, and a notice panel.
// Pressing on the title bar moves the dialog.
class TBaseFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseFrm(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // Sizes and colours of the title bar.
    void Init();
    // Tag 1 hides the notice panel; any other tag shows it on top with `title`.
    void SetPBS(const QString &title, int tag);
    // The window the dialog is centred on when it is shown and has not been
    // placed (moved) by its opener (default: its parent).
    void setOwner(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

    QLabel *pnlBaseTop;
    QWidget *pnlBaseClose;
    ClickLabel *imgClose;
    QWidget *pnlBaseCenter;
    QLabel *pnlLogo;
    QLabel *pnlPBM;

private:
    void centreOnOwner();

    QPointer<QWidget> m_owner;
};
