/*
 * Lets the logged-in user replace the password. A click on pnlSave checks the new password,
 * compares the old one with what m_loginPassword returns, and then has accounts::changePassword
 * store the new one for m_userId. On success passwordChanged carries the stored text to its
 * listeners.
 */
#include "app/TUptPwdFrm.h"

#include "session/Accounts.h"
#include "widgets/ClickLabel.h"
#include "widgets/FormRows.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QLineEdit>

// loginPassword is a function, not a text, so each save asks for the password valid at that
// moment. db and cipher are held by reference and must outlive the dialog.
TUptPwdFrm::TUptPwdFrm(TDMServer &db, const TextCipher &cipher, std::function<QString()> loginPassword, QString userId,
                       QWidget *parent)
    : TBaseFrm(parent), m_db(db), m_cipher(cipher), m_loginPassword(std::move(loginPassword)), m_userId(std::move(userId))
{
    setObjectName(QStringLiteral("TUptPwdFrm"));
    setTitle(QStringLiteral("密码修改"));
    setFixedSize(535, 327);

    FormRows rows(pnlBaseCenter);
    edtPwd_old = rows.addEdit(QStringLiteral("edtPwd_old"), QStringLiteral("旧密码"));
    edtPwd_new = rows.addEdit(QStringLiteral("edtPwd_new"), QStringLiteral("新密码"));
    for (QLineEdit *box : {edtPwd_old, edtPwd_new})
        box->setEchoMode(QLineEdit::Password);
    pnlSave = rows.addButton(QStringLiteral("pnlSave"), QStringLiteral("保存"));
    connect(pnlSave, &ClickLabel::clicked, this, &TUptPwdFrm::pnlSaveClick);
}

// Each opening starts empty: no password of an earlier try is left in the boxes.
void TUptPwdFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    edtPwd_old->clear();
    edtPwd_new->clear();
    edtPwd_old->setFocus();
    look::roundCorners(pnlSave, 5);
    look::roundCorners(edtPwd_old, 6);
    look::roundCorners(edtPwd_new, 6);
}

void TUptPwdFrm::pnlSaveClick()
{
    const QString newPassword = edtPwd_new->text();
    if (newPassword.trimmed().isEmpty() || newPassword.size() < 6) {
        ShowMessage(QStringLiteral("密码长度不能小于6位"));
        return;
    }
    // Checked before the account is touched; a mismatch leaves the stored password as it was.
    if (edtPwd_old->text() != m_loginPassword()) {
        ShowMessage(QStringLiteral("旧密码不相符"));
        return;
    }
    // Only the logged-in account changes, never another account with the same phone number.
    const bool saved = accounts::changePassword(m_db, m_cipher, m_userId, newPassword.trimmed());
    // Sent before the result message and not at all after a failure, so listeners never take over
    // a password that was not saved.
    if (saved)
        Q_EMIT passwordChanged(newPassword.trimmed());
    ShowMessage(saved ? QStringLiteral("保存成功") : QStringLiteral("保存失败"));
}
