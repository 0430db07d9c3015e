// 密码修改 — renders `accounts::changePassword`
#pragma once

#include "widgets/TBaseFrm.h"

#include <functional>

class ClickLabel;
class QLineEdit;
class TDMServer;
class TextCipher;

// The password change "密码修改" of the logged-in account.
class TUptPwdFrm : public TBaseFrm
{
    Q_OBJECT
public:
    // `loginPassword` gives the password typed at login; `userId` is the account's id.
    TUptPwdFrm(TDMServer &db, const TextCipher &cipher, std::function<QString()> loginPassword, QString userId,
               QWidget *parent = nullptr);

    void pnlSaveClick();

Q_SIGNALS:
    // The account's password is now `password`.
    void passwordChanged(const QString &password);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDMServer &m_db;
    const TextCipher &m_cipher;
    std::function<QString()> m_loginPassword;
    QString m_userId;
    QLineEdit *edtPwd_old;
    QLineEdit *edtPwd_new;
    ClickLabel *pnlSave;
};
