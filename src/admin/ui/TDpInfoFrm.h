// 医疗机构 — renders `admin::ClinicInfo`
#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class ClinicSession;
class QLabel;
class QLineEdit;

// The clinic information window "医疗机构": the clinic's record and, on
// request, the picture of its business licence. It only displays.
class TDpInfoFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TDpInfoFrm(ClinicSession &session, QWidget *parent = nullptr);

    // Reads the clinic's record into the edits (each opening).
    void loadClinic();
    // pnl19Click: reads the licence picture; "读取失败" keeps the picture shown.
    void pnl19Click();

private:
    QLineEdit *edit(const QString &name);

    ClinicSession &m_session;
    QLineEdit *edtName;
    QLineEdit *edtContactName;
    QLineEdit *edtTel;
    QLineEdit *edtAddress;
    QLabel *imgBusinessLicense;
    ClickLabel *pnl19;
};
