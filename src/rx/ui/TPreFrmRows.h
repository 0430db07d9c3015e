#pragma once

#include <QWidget>

class ClickLabel;
class QLabel;
class QLineEdit;

// The rows of the formula editor: a herb with its dose, an adjustment with its
// button, an acupoint. Each shows what it is given and reports what the user does.

// A herb of a formula tab: name, dose edit and unit.
class TPreHerFra : public QWidget
{
    Q_OBJECT
public:
    TPreHerFra(const QString &objectName, QWidget *parent = nullptr);

    // Shows the herb; a dose being typed is left alone.
    void display(const QString &name, const QString &dose, const QString &unit);
    void setAlert(bool alert);
    QString dose() const;

Q_SIGNALS:
    void doseEdited(const QString &dose);

private:
    QLabel *lblName;
    QLineEdit *edtDosage;
    QLabel *lblUnit;
};

// An adjustment offered: the findings it answers, what it adds, and its button
// ("添加", or "取消" once applied).
class TPreAdjustFra : public QWidget
{
    Q_OBJECT
public:
    TPreAdjustFra(const QString &objectName, QWidget *parent = nullptr);

    void display(const QString &findings, const QString &herbs, bool applied);

Q_SIGNALS:
    void buttonClicked();

private:
    QLabel *lblSym;
    QLabel *lblHerb;
    ClickLabel *pnlAdd;
};

// An acupoint of the syndrome.
class TAcuFra : public QWidget
{
    Q_OBJECT
public:
    TAcuFra(const QString &objectName, QWidget *parent = nullptr);

    void display(const QString &name);

private:
    QLabel *lblName;
};
