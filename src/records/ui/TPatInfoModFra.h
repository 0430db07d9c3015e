// 患者列表的一行 — renders `records::Patient`
#pragma once

#include <QWidget>

class ClickLabel;
class QLabel;

// One row of the patient search list: name, gender, current age and phone of a
// found patient, and the button "就诊" that starts a visit for that patient.
class TPatInfoModFra : public QWidget
{
    Q_OBJECT
public:
    struct Patient
    {
        QString patId;
        QString name;
        QString gender;
        QString age; // current age, a bare number
        QString tel; // plain
        QString address; // plain, carried but not shown
    };

    explicit TPatInfoModFra(QWidget *parent = nullptr);

    void setPatient(const Patient &patient);
    const Patient &patient() const { return m_patient; }

Q_SIGNALS:
    // The user clicked "就诊".
    void visitRequested();

private:
    QLabel *lblName;
    QLabel *lblGender;
    QLabel *lblAge;
    QLabel *lblTel;
    ClickLabel *pnlBtnJZ;
    Patient m_patient;
};
