// 中医馆注册 — renders `signup::Form`
#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class QLineEdit;
class TDMServer;
class TextCipher;

// The clinic sign-up "中医馆注册": a new clinic, its first account and its first price lists.
class TRegUnitsFrm : public TBaseFrm
{
    Q_OBJECT
public:
    TRegUnitsFrm(TDMServer &db, const TextCipher &cipher, QWidget *parent = nullptr);

    void pnlLoginClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDMServer &m_db;
    const TextCipher &m_cipher;
    QLineEdit *edtName;
    QLineEdit *edtAddr;
    QLineEdit *edtcon;
    QLineEdit *edtTel;
    QLineEdit *edtPWD;
    ClickLabel *pnlLogin;
};
