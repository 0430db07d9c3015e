// 问诊提示 — renders `ConsultationPresenter` (its follow-up options)
#pragma once

#include "widgets/TBaseFrm.h"

class ClinicSession;
class ConsultationPresenter;
class TSymOptionFrm;

// The follow-up window (HintOptionFrm): the follow-up options of one finding,
// titled "【name】问诊提示", floating over the main window. It is made once and
// refilled at each opening; its options open their own follow-ups in it.
class THintOptionFrm : public TBaseFrm
{
    Q_OBJECT
public:
    THintOptionFrm(ClinicSession &session, ConsultationPresenter &presenter, QWidget *parent = nullptr);

    // GetSymptomHint: shows the follow-up options of the finding with this name and id.
    void GetSymptomHint(const QString &title, const QString &fid);

    TSymOptionFrm &options() const { return *m_options; }

private:
    TSymOptionFrm *m_options;
};
