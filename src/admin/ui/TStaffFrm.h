// 员工管理 — renders `admin::StaffEditor`
#pragma once

#include "admin/StaffEditor.h"
#include "widgets/TBaseFrm.h"

#include <QList>

class ClickLabel;
class ClinicSession;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class QTableWidget;

// The clinic's staff accounts: the list, and the form of the account chosen
// or a new one with its rights, login, registration fee, role and commission rows.
class TStaffFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TStaffFrm(ClinicSession &session, QWidget *parent = nullptr);

    // Reads the accounts anew.
    void open();

    void sgUserClick(int row);
    void pnl1Click();
    void pnl21Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEditor(QWidget *page);
    QWidget *buildRights(QWidget *editor);
    QWidget *buildCommission(QWidget *editor);
    // The form as typed, and the form shown.
    admin::StaffForm typedForm() const;
    void showForm(const admin::StaffForm &form);

    ClinicSession &m_session;
    admin::StaffEditor m_editor;

    QTableView *sgUser;
    QLineEdit *edtName1;
    QComboBox *cbbGender1;
    QList<QCheckBox *> m_rights;
    QLineEdit *edtTel1;
    QLineEdit *edtPwd1;
    QLineEdit *edtFee;
    QTableWidget *sgPer;
    QComboBox *cbbRole;
    ClickLabel *pnl1;
    ClickLabel *pnl21;
};
