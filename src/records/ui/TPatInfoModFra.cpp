/*
 * Lays out one fixed-size row for a found patient and passes a click on its button to the owner.
 * setPatient fills the labels and keeps the record, so whoever handles visitRequested, which
 * carries no argument, can read the patient back through patient().
 */
#include "records/ui/TPatInfoModFra.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>

TPatInfoModFra::TPatInfoModFra(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(600, 40);
    look::setRole(this, look::Role::Panel);
    const QFont font = look::screenFont(12);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0); // the button ends 20 pixels from the right edge
    layout->setSpacing(10);
    auto column = [&](const QString &name, int width) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setFixedWidth(width);
        label->setFont(font);
        layout->addWidget(label);
        return label;
    };
    lblName = column(QStringLiteral("lblName"), 120);
    lblGender = column(QStringLiteral("lblGender"), 40);
    lblAge = column(QStringLiteral("lblAge"), 40);
    lblTel = column(QStringLiteral("lblTel"), 140);
    // The columns, the button and the side margins need 340 + 100 + 40 = 480 of the 600 pixels
    // before spacing; the stretch takes what is left and pushes the button to the right.
    layout->addStretch();

    pnlBtnJZ = new ClickLabel(QStringLiteral("pnlBtnJZ"), QStringLiteral("就诊"), this);
    pnlBtnJZ->setFont(font); // before the role: a font set on a styled label is lost when it is polished again
    look::setRole(pnlBtnJZ, look::Role::Button);
    pnlBtnJZ->setFixedSize(100, 30);
    layout->addWidget(pnlBtnJZ);
    connect(pnlBtnJZ, &ClickLabel::clicked, this, &TPatInfoModFra::visitRequested);
}

void TPatInfoModFra::setPatient(const Patient &patient)
{
    // The whole record is kept because patId and address appear in no label.
    m_patient = patient;
    lblName->setText(patient.name);
    lblGender->setText(patient.gender);
    lblAge->setText(patient.age);
    lblTel->setText(patient.tel);
}
