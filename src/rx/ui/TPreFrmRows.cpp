/*
 * Assembles three small row widgets from labels, a dose edit and a button. Contents come in
 * through `display()`, which overwrites the child widgets and keeps no separate copy, and user
 * actions leave by forwarding a child's signal as the row's own. The rows don't know their index,
 * so whoever creates them has to bind it when connecting.
 */
#include "rx/ui/TPreFrmRows.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel *label(const QString &name, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(look::screenFont(14, bold));
    return l;
}

// Constructing the layout with `row` installs it on that widget, so this is to be called once per
// row.
QHBoxLayout *rowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    return layout;
}

} // namespace

TPreHerFra::TPreHerFra(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // Of the 190 pixels, the dose takes 60, the unit 20 and the two gaps 10, which leaves 100 for
    // the right-aligned name.
    setFixedSize(190, 35);
    lblName = label(QStringLiteral("lblName"), this);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDosage = new QLineEdit(this);
    edtDosage->setObjectName(QStringLiteral("edtDosage"));
    edtDosage->setAlignment(Qt::AlignCenter);
    edtDosage->setFixedSize(60, 30);
    look::setRole(edtDosage, look::Role::Field);
    lblUnit = label(QStringLiteral("lblUnit"), this);
    lblUnit->setFixedWidth(20);
    auto *layout = rowLayout(this);
    layout->addWidget(lblName, 1);
    layout->addWidget(edtDosage);
    layout->addWidget(lblUnit);
    // `textEdited` is emitted for typing but not for `setText()`, so `display()` can't trigger a
    // dose edit.
    connect(edtDosage, &QLineEdit::textEdited, this, &TPreHerFra::doseEdited);
}

void TPreHerFra::display(const QString &name, const QString &dose, const QString &unit)
{
    lblName->setText(name);
    // A focused edit that already shows the dose is not set again, which keeps the cursor in place
    // while typing. If it shows "12" and the given dose is "10", it is replaced even with the
    // focus.
    if (!edtDosage->hasFocus() || edtDosage->text() != dose)
        edtDosage->setText(dose);
    // A herb without a unit is shown in grams.
    lblUnit->setText(unit.isEmpty() ? QStringLiteral("g") : unit);
}

// Marks the dose edit, not the name or the unit.
void TPreHerFra::setAlert(bool alert) { look::setAlert(edtDosage, alert); }

QString TPreHerFra::dose() const { return edtDosage->text(); }

TPreAdjustFra::TPreAdjustFra(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFixedHeight(35);
    lblSym = label(QStringLiteral("lblSym"), this, true);
    lblHerb = label(QStringLiteral("lblHerb"), this);
    pnlAdd = new ClickLabel(QStringLiteral("pnlAdd"), QStringLiteral("添加"), this);
    pnlAdd->setAlignment(Qt::AlignCenter);
    pnlAdd->setFixedSize(60, 28);
    look::setRole(pnlAdd, look::Role::Button);
    auto *layout = rowLayout(this);
    layout->setSpacing(10);
    layout->addWidget(lblSym);
    layout->addWidget(lblHerb, 1);
    layout->addWidget(pnlAdd);
    connect(pnlAdd, &ClickLabel::clicked, this, &TPreAdjustFra::buttonClicked);
}

// The button names what the next click will do. Whether the adjustment is applied is not stored
// here, so the caller must pass it on each redraw.
void TPreAdjustFra::display(const QString &findings, const QString &herbs, bool applied)
{
    lblSym->setText(findings + QStringLiteral("："));
    lblHerb->setText(herbs);
    pnlAdd->setText(applied ? QStringLiteral("取消") : QStringLiteral("添加"));
}

TAcuFra::TAcuFra(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFixedHeight(30);
    lblName = label(QStringLiteral("lblName"), this);
    rowLayout(this)->addWidget(lblName);
}

void TAcuFra::display(const QString &name) { lblName->setText(name); }
