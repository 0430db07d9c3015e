#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class QLabel;

// The program's message box: title "提示", the message and one button "确定".
class TMsgBoxFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TMsgBoxFrm(QWidget *parent = nullptr);

    // Shows `text` centred on `owner` (or the screen) and waits until the box is closed.
    void showModal(const QString &text, QWidget *owner);
    QString message() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lblMsg;
    ClickLabel *pnlViewMore;
};
