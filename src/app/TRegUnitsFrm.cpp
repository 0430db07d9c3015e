/*
 * Shows the clinic sign-up dialog and passes its input on. A click on pnlLogin collects the five
 * texts into a signup::Form, has signup::check examine them and, if nothing is wrong, gives them
 * to signup::store, whose result picks the message. The rules and the storage lie in those two
 * functions; this class holds no state beyond its widgets and two references.
 */
#include "app/TRegUnitsFrm.h"

#include "app/ClinicSignUp.h"
#include "widgets/ClickLabel.h"
#include "widgets/FormRows.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QGridLayout>
#include <QLineEdit>

// db and cipher are kept as references, so both must outlive the dialog.
TRegUnitsFrm::TRegUnitsFrm(TDMServer &db, const TextCipher &cipher, QWidget *parent)
    : TBaseFrm(parent), m_db(db), m_cipher(cipher)
{
    setObjectName(QStringLiteral("TRegUnitsFrm"));
    setTitle(QStringLiteral("中医馆注册"));
    setFixedSize(594, 390);

    FormRows rows(pnlBaseCenter);
    edtName = rows.addEdit(QStringLiteral("edtName"), QStringLiteral("中医馆名称"));
    edtAddr = rows.addEdit(QStringLiteral("edtAddr"), QStringLiteral("地址"), QStringLiteral("* 地址为在工商注册的地址"));
    edtcon = rows.addEdit(QStringLiteral("edtcon"), QStringLiteral("联系人"));
    edtTel = rows.addEdit(QStringLiteral("edtTel"), QStringLiteral("电话"), QStringLiteral("* 电话号码作为登陆系统用户名"));
    edtPWD = rows.addEdit(QStringLiteral("edtPWD"), QStringLiteral("登陆密码"));
    edtPWD->setEchoMode(QLineEdit::Password);
    pnlLogin = rows.addButton(QStringLiteral("pnlLogin"), QStringLiteral("注  册"));
    connect(pnlLogin, &ClickLabel::clicked, this, &TRegUnitsFrm::pnlLoginClick);
}

void TRegUnitsFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    look::roundCorners(pnlLogin, 5);
}

void TRegUnitsFrm::pnlLoginClick()
{
    // The texts are passed by position, so their order must match the members of signup::Form.
    const signup::Form form{edtName->text(), edtAddr->text(), edtcon->text(), edtTel->text(), edtPWD->text()};
    // A problem ends the attempt before anything is stored, and the input stays in the boxes for
    // correction.
    if (const auto problem = signup::check(form)) {
        if (problem->standardDialog)
            messages::service().showStandardMessage(problem->message);
        else
            ShowMessage(problem->message);
        return;
    }
    // Success does not close the dialog here; the user just gets the message.
    switch (signup::store(m_db, m_cipher, form)) {
    case signup::Result::Registered:
        ShowMessage(QStringLiteral("注册成功"));
        break;
    case signup::Result::AlreadyRegistered:
        ShowMessage(QStringLiteral("已注册，请与服务商联系"));
        break;
    case signup::Result::PhoneTaken:
        ShowMessage(QStringLiteral("该手机号已注册"));
        break;
    case signup::Result::ReadFailed: // the gateway has told the user
        break;
    case signup::Result::Failed:
        ShowMessage(QStringLiteral("注册失败"));
        break;
    }
}
