/*
 * Shows the frameless login window, checks the typed phone number and password against the
 * accounts, and on success fills the session and swaps itself for the main window. The constructor
 * builds both halves and then schedules GetVersion, which may end the program in favour of the
 * updater. showEvent fills in remembered credentials, which pnlLoginClick stores when the box is
 * ticked. The two input boxes use ordinary text as a prompt, so the click handlers and the login
 * check must agree on those strings.
 */
#include "app/TLoginFrm.h"

#include "app/TRegUnitsFrm.h"
#include "app/VersionCheck.h"
#include "data/AppSettings.h"
#include "session/Accounts.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "widgets/WindowMover.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QScreen>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLogin, "cy.app.login", QtWarningMsg)

namespace {

const QString NamePlaceholder = QStringLiteral("手机号码");
const QString PasswordPlaceholder = QStringLiteral("密码");
constexpr int SideWidth = 388;

QLabel *caption(const QString &text, QWidget *parent, int pixelSize, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setFont(look::screenFont(pixelSize, bold));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QIcon boxIcon(look::Glyph glyph, bool highlighted)
{
    return QIcon(look::glyph(glyph, highlighted ? look::palette::LoginBlue : look::palette::Button, 22));
}

// The state is also kept as a property, since it cannot be read back from the icon.
void highlight(QAction *icon, look::Glyph glyph, bool on)
{
    icon->setIcon(boxIcon(glyph, on));
    icon->setProperty("highlighted", on);
}

// The updater is expected beside the running program; only the file suffix differs by platform.
QString updaterPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("更新器.exe");
#else
    const QString name = QStringLiteral("更新器");
#endif
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

} // namespace

TLoginFrm::TLoginFrm(ClinicSession &session, QWidget &mainWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_main(mainWindow)
    , m_startProgram([](const QString &path) {
        // The updater runs detached, so it outlives this program, with its own folder as working
        // directory.
        return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
    })
{
    setObjectName(QStringLiteral("TLoginFrm"));
    setWindowTitle(QStringLiteral("登陆澄砚经方"));
    setFixedSize(868, 618);
    buildSide();
    buildPage();
    Init();
    look::roundCorners(this, 5);

    auto *mover = new WindowMover(this);
    mover->addHandle(this);
    // Must follow buildSide and buildPage, as it collects the labels they made. A frameless window
    // has no title bar, so its plain labels serve as drag handles; ClickLabels are left out
    // because they answer clicks.
    for (QWidget *part : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(part) && !qobject_cast<ClickLabel *>(part))
            mover->addHandle(part);
    }
    // Plain widgets are passed over by the label test above, so the two backgrounds are added by
    // hand.
    mover->addHandle(pnlSide);
    mover->addHandle(pnlPage);

    // The version check runs once, right after the window is created.
    QTimer::singleShot(10, this, &TLoginFrm::GetVersion);
}

TLoginFrm::~TLoginFrm() = default;

void TLoginFrm::buildSide()
{
    pnlSide = new QWidget(this);
    pnlSide->setObjectName(QStringLiteral("pnlSide"));
    look::setRole(pnlSide, look::Role::LoginSide);
    pnlSide->setGeometry(0, 0, SideWidth, height());

    auto *logo = new QLabel(pnlSide);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(look::glyph(look::Glyph::Logo, look::palette::Text, 96));
    logo->setGeometry((SideWidth - 96) / 2, 150, 96, 96);
    auto *product = caption(QStringLiteral("澄砚AI经方系统"), pnlSide, 34, true);
    product->setObjectName(QStringLiteral("imgProduct"));
    product->setGeometry(0, 280, SideWidth, 56);
    auto *scope = caption(QStringLiteral("(集经方/时方/名医验方)"), pnlSide, 18);
    scope->setObjectName(QStringLiteral("lblScope"));
    scope->setGeometry(0, 345, SideWidth, 32);
}

void TLoginFrm::buildPage()
{
    pnlPage = new QWidget(this);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    look::setRole(pnlPage, look::Role::LoginPage);
    // With a width of 868 and a side of 388 the page is 480 wide; margins of 60 on both sides
    // leave 360 for the boxes.
    const int pageWidth = width() - SideWidth;
    pnlPage->setGeometry(SideWidth, 0, pageWidth, height());
    const int left = 60;
    const int boxWidth = pageWidth - 2 * left;

    imgClose = new ClickLabel(QStringLiteral("imgClose"), {}, pnlPage);
    imgClose->setPixmap(look::glyph(look::Glyph::Close, look::palette::Button, 22));
    imgClose->setGeometry(pageWidth - 44, 14, 30, 30);
    connect(imgClose, &ClickLabel::clicked, this, &QWidget::close);

    auto *heading = caption(QStringLiteral("用 户 登 陆"), pnlPage, 28, true);
    heading->setObjectName(QStringLiteral("lblTitle"));
    heading->setGeometry(0, 105, pageWidth, 50);

    // The prompt is real text here, not a Qt placeholder, so it stays until edtNameClick clears it
    // or showEvent puts in the remembered user.
    edtName = new QLineEdit(NamePlaceholder, pnlPage);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setGeometry(left, 200, boxWidth, 46);
    imgUser = edtName->addAction(boxIcon(look::Glyph::User, false), QLineEdit::LeadingPosition);
    imgUser->setObjectName(QStringLiteral("imgUser"));

    edtPwd = new QLineEdit(pnlPage);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setGeometry(left, 266, boxWidth, 46);
    edtPwd->setEchoMode(QLineEdit::Password);
    edtPwd->setPlaceholderText(QStringLiteral("输入密码"));
    imgPwd = edtPwd->addAction(boxIcon(look::Glyph::Lock, false), QLineEdit::LeadingPosition);
    imgPwd->setObjectName(QStringLiteral("imgPwd"));
    for (QLineEdit *box : {edtName, edtPwd}) {
        box->setFont(look::screenFont(17));
        box->installEventFilter(this);
    }
    // Enter in the name box logs in only when both boxes hold text; in the password box it always
    // goes to pnlLoginClick, which reports what is lacking.
    connect(edtName, &QLineEdit::returnPressed, this, [this] {
        if (!edtName->text().isEmpty() && !edtPwd->text().isEmpty())
            pnlLoginClick();
    });
    connect(edtPwd, &QLineEdit::returnPressed, this, &TLoginFrm::pnlLoginClick);

    chkMember = new QCheckBox(QStringLiteral("记住密码"), pnlPage);
    chkMember->setObjectName(QStringLiteral("chkMember"));
    chkMember->setFont(look::screenFont(15));
    chkMember->setGeometry(left, 328, boxWidth, 30);

    pnlLogin = new ClickLabel(QStringLiteral("pnlLogin"), QStringLiteral("登 陆"), pnlPage);
    look::setRole(pnlLogin, look::Role::LoginButton);
    pnlLogin->setFont(look::screenFont(20, true));
    pnlLogin->setGeometry(left, 384, boxWidth, 50);
    connect(pnlLogin, &ClickLabel::clicked, this, &TLoginFrm::pnlLoginClick);
    lblPro = caption(QStringLiteral("......"), pnlLogin, 20, true);
    lblPro->setObjectName(QStringLiteral("lblPro"));
    lblPro->setGeometry(boxWidth - 90, 0, 80, 50);
    lblPro->hide();

    pnlChk = caption(QStringLiteral("正在检测新版本"), pnlPage, 14);
    pnlChk->setObjectName(QStringLiteral("pnlChk"));
    pnlChk->setGeometry(left, height() - 60, 140, 30);
    pnlChk->hide();
    pnlReg = new ClickLabel(QStringLiteral("pnlReg"), QStringLiteral("中医馆注册"), pnlPage);
    look::setRole(pnlReg, look::Role::Link);
    pnlReg->setFont(look::screenFont(15));
    pnlReg->setGeometry(pageWidth - left - 110, height() - 60, 110, 30);
    connect(pnlReg, &ClickLabel::clicked, this, [this] {
        // Made on the first click and kept as a child of this window, so later clicks show the
        // same form again.
        if (!m_regUnits)
            m_regUnits = new TRegUnitsFrm(m_session.db(), m_session.cipher(), this);
        m_regUnits->setModal(true);
        m_regUnits->show();
        m_regUnits->raise();
    });
}

void TLoginFrm::Init()
{
    // Subtracting the window's own centre gives its top left corner. For a free area of 1920 x
    // 1040 at the origin that is (959, 519) - (433, 308) = (526, 211).
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TLoginFrm::typedPassword() const { return edtPwd->text(); }

void TLoginFrm::rememberChangedPassword(const QString &password)
{
    AppSettings settings = m_session.settings();
    // Both tests are needed: without a stored password the user did not ask to be remembered, and
    // with another stored user the new password would be saved under the wrong account.
    if (!settings.loginPassword().isEmpty() && settings.loginUser() == accounts::phoneNumber(edtName->text()))
        settings.setLoginPassword(accounts::storedPassword(m_session.cipher(), password));
}

void TLoginFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    look::roundCorners(pnlLogin, 5);
    const AppSettings settings = m_session.settings();
    if (const QString stored = settings.loginPassword(); !stored.isEmpty()) {
        // A value that does not decipher (edited by hand, another key) is ignored.
        if (const auto password = accounts::rememberedPassword(m_session.cipher(), stored)) {
            edtPwd->setText(*password);
            chkMember->setChecked(true);
        }
    }
    if (const QString user = settings.loginUser(); !user.isEmpty())
        edtName->setText(user);
    // With a password filled in, Enter is enough to log in, so the focus goes there, with the
    // cursor at the end and nothing selected.
    if (!edtPwd->text().isEmpty()) {
        edtPwd->setFocus();
        edtPwd->end(false);
    } else {
        edtName->setFocus();
    }
}

// Quits explicitly instead of relying on this being the last window. A successful login leaves
// through hide(), which sends no close event and so does not come here.
void TLoginFrm::closeEvent(QCloseEvent *event)
{
    event->accept();
    QApplication::quit();
}

bool TLoginFrm::eventFilter(QObject *watched, QEvent *event)
{
    const bool entered = event->type() == QEvent::MouseButtonPress;
    if (entered && watched == edtName)
        edtNameClick();
    else if (entered && watched == edtPwd)
        edtPwdClick();
    // The press is only observed; the box still gets it and places its cursor.
    return QDialog::eventFilter(watched, event);
}

void TLoginFrm::edtNameClick()
{
    if (edtName->text() == NamePlaceholder)
        edtName->clear();
    highlight(imgUser, look::Glyph::User, true);
    highlight(imgPwd, look::Glyph::Lock, false);
    // An empty password box gets its prompt as text, and normal echo makes the word readable
    // instead of dots. edtPwdClick undoes both.
    if (edtPwd->text().isEmpty()) {
        edtPwd->setEchoMode(QLineEdit::Normal);
        edtPwd->setText(PasswordPlaceholder);
    }
}

void TLoginFrm::edtPwdClick()
{
    // Only the prompt is cleared, so a password already typed survives the click. Password echo
    // must come back here, or what is typed next would be readable.
    if (edtPwd->text() == PasswordPlaceholder) {
        edtPwd->clear();
        edtPwd->setEchoMode(QLineEdit::Password);
    }
    highlight(imgPwd, look::Glyph::Lock, true);
    highlight(imgUser, look::Glyph::User, false);
}

void TLoginFrm::pnlLoginClick()
{
    const QString userName = accounts::phoneNumber(edtName->text());
    // Trimmed only for the check below; the lookup and the remembered copy take the text as typed,
    // spaces included.
    const QString password = edtPwd->text().trimmed();
    if (userName.isEmpty()) {
        ShowMessage(QStringLiteral("用户名没有填写"));
        return;
    }
    // The prompt left by edtNameClick counts as no password.
    if (password.isEmpty() || password == PasswordPlaceholder) {
        ShowMessage(QStringLiteral("密码没有填写"));
        return;
    }
    // The checks run from missing input to wrong form, and each returns before the database is
    // asked.
    if (!accounts::isDigits(userName)) {
        ShowMessage(QStringLiteral("用户名为手机号码"));
        return;
    }

    lblPro->show();
    // The lookup blocks the event loop, so the dots must be painted before it starts.
    lblPro->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const accounts::Lookup lookup = accounts::findAccount(m_session.db(), m_session.cipher(), userName, edtPwd->text());
    // Restored before any message is shown, so the message box does not appear under the wait
    // cursor; each override needs exactly one restore.
    QApplication::restoreOverrideCursor();
    switch (lookup.status) {
    case accounts::Lookup::Found:
        // The session gets its login and doctors before the main window is shown, so that window
        // opens on filled data.
        m_session.setLogin(lookup.login);
        m_session.loadDoctors();
        if (chkMember->isChecked()) {
            AppSettings settings = m_session.settings();
            settings.setLoginUser(userName);
            settings.setLoginPassword(accounts::storedPassword(m_session.cipher(), edtPwd->text()));
        }
        // Shown before this window hides, so there is no moment without a window on screen.
        m_main.show();
        hide();
        break;
    case accounts::Lookup::NoMatch:
        ShowMessage(QStringLiteral("用户名或密码错误"));
        break;
    // Kept apart from NoMatch, so a broken connection is not reported as a wrong password.
    case accounts::Lookup::Failed:
        ShowMessage(QStringLiteral("登陆过程发生网络连接错误，请重新登陆"));
        break;
    }
    // Reached after every lookup, successful or not, so the dots are gone when the window is next
    // used.
    lblPro->hide();
}

void TLoginFrm::GetVersion()
{
    pnlChk->show();
    pnlChk->raise();
    // Painted at once, because the check below holds up the event loop.
    pnlChk->repaint();
    AppSettings settings = m_session.settings();
    const UpdateOffer offer = checkForUpdate(m_session.db(), settings, QDate::currentDate());
    // The question is put only when there is an offer; refusing it goes on to the normal end of
    // the check.
    if (offer.kind != UpdateOffer::None
        && messages::service().confirm(QStringLiteral("版本升级提示"), offer.question())) {
        // quit() only asks the event loop to end, so the lines after it still run: the settings
        // are written and the updater is started before the program leaves.
        QApplication::quit();
        // Only this kind of offer records the server's version; the others leave the settings as
        // they are.
        if (offer.kind == UpdateOffer::ServerRelease) {
            settings.setUpted(QStringLiteral("0"));
            settings.setVersion(offer.serverVersion);
        }
        startUpdater();
    }
    pnlChk->hide();
    // Sent on every path, also when the program is about to quit.
    Q_EMIT versionChecked();
}

void TLoginFrm::startUpdater()
{
    // A failed start is only logged; the program quits all the same.
    if (!m_startProgram(updaterPath()))
        qCWarning(lcLogin) << "cannot start the updater" << updaterPath();
}
