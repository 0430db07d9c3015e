// 登陆澄砚经方 (the login window) — renders `ClinicSession` through `accounts`
#pragma once

#include <QDialog>

#include <functional>

class ClickLabel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class ClinicSession;
class TRegUnitsFrm;

// The login window: checks a phone number and password against the clinic
// accounts of the central server, fills the session's login state, shows the
// main window, may remember the credentials, and shortly after it opens offers
// program updates. Closing it ends the program.
class TLoginFrm : public QDialog
{
    Q_OBJECT
public:
    // Starts a program by its path; true when it started.
    using ProgramStarter = std::function<bool(const QString &path)>;

    TLoginFrm(ClinicSession &session, QWidget &mainWindow, QWidget *parent = nullptr);
    ~TLoginFrm() override;

    // The password as typed at login (the password change compares with it).
    QString typedPassword() const;
    // The logged-in account's password was changed: when this account's password
    // is remembered, the next start fills in the new one.
    void rememberChangedPassword(const QString &password);
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }

    void pnlLoginClick();
    void GetVersion();

Q_SIGNALS:
    // The version check has run (whether or not it offered an update).
    void versionChecked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override {} // Escape does not close the login

private:
    void buildSide();
    void buildPage();
    void Init();
    void edtNameClick();
    void edtPwdClick();
    void startUpdater();

    ClinicSession &m_session;
    QWidget &m_main;
    ProgramStarter m_startProgram;
    TRegUnitsFrm *m_regUnits = nullptr;

    QWidget *pnlSide;
    QWidget *pnlPage;
    QLineEdit *edtName;
    QLineEdit *edtPwd;
    QAction *imgUser;
    QAction *imgPwd;
    QCheckBox *chkMember;
    ClickLabel *pnlLogin;
    QLabel *lblPro;
    ClickLabel *imgClose;
    QLabel *pnlChk;
    ClickLabel *pnlReg;
};
