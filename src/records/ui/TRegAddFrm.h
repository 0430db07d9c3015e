// 就诊登记 — renders `records::RegistrationForm`
#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class ClinicSession;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;

namespace records {
class RegistrationForm;
}

// The registration dialog "就诊登记" of the front desk: finds a patient by the
// phone's last digits or the name's beginning, or takes a new patient, and
// registers a visit with the doctor chosen here. It renders a RegistrationForm;
// a registration closes it, and the opener takes the visit over through the
// form's registered() signal.
class TRegAddFrm : public TBaseFrm
{
    Q_OBJECT
public:
    TRegAddFrm(ClinicSession &session, records::RegistrationForm &form, QWidget *parent = nullptr);

    // Fields set by the opener: 1 = opened from the visit list; 0 = register, not edit.
    int FromType = 1;
    int uptTag = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void buildList();
    void fillDoctors();
    void placeList(QWidget *field);
    void sgPatClick(const QModelIndex &index);
    void pnlSaveClick();
    void resetFields();
    QString gender() const;

    ClinicSession &m_session;
    records::RegistrationForm &m_form;
    QLineEdit *edtTel;
    QLineEdit *edtPatName;
    QCheckBox *chkMale;
    QCheckBox *chkFemale;
    QLineEdit *edtAge;
    QLineEdit *edtAddress;
    QComboBox *cbbDr;
    ClickLabel *pnlSave;
    QLabel *lblChr;
    QLabel *pnlImgIco;
    QWidget *pnlLst;
    QTableView *sgPat;
    ClickLabel *pnlCloseSearch;
};
