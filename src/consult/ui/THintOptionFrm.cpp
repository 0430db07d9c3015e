/*
 * Puts one follow-up option panel into a floating window and refills that same panel for each
 * finding.
 */
#include "consult/ui/THintOptionFrm.h"

#include "consult/ui/TSymOptionFrm.h"

#include <QVBoxLayout>

THintOptionFrm::THintOptionFrm(ClinicSession &session, ConsultationPresenter &presenter, QWidget *parent)
    : TBaseFrm(parent)
{
    setObjectName(QStringLiteral("HintOptionFrm"));
    setTitle(QStringLiteral("问诊提示"));
    resize(600, 450);
    m_options = new TSymOptionFrm(session, presenter, TSymOptionFrm::Layout::FollowUp, pnlBaseCenter);
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_options);
    // The signal's name and id become title and fid, so a follow-up chosen inside replaces this
    // window's heading and options.
    connect(m_options, &TSymOptionFrm::followUpRequested, this, &THintOptionFrm::GetSymptomHint);
}

void THintOptionFrm::GetSymptomHint(const QString &title, const QString &fid)
{
    setTitle(QStringLiteral("【%1】问诊提示").arg(title));
    m_options->GetSymptomHint(fid);
}
