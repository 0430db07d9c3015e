#pragma once

#include <QLabel>

// A caption or picture that acts as a button: the program's button panels,
// close images and links. It reports clicks and the pointer entering and
// leaving, and marks itself hot while the pointer is over it.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &objectName, const QString &text = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
};
