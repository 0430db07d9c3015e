/*
 * Drives an update from one window: a button starts the download, the downloader's signals move
 * the progress bar, and a successful end starts a short timer whose handler installs the release.
 * Download and installation each begin by checking that the workstation is not running. The
 * download is asynchronous, while the installation runs synchronously in the timer handler and
 * blocks the window. If the workstation is running when the timer fires, the downloaded files stay
 * and a second button repeats only the installation.
 */
#include "updater/TForm1.h"

#include "data/AppSettings.h"
#include "updater/ProcessFinder.h"
#include "updater/Release.h"
#include "updater/ReleaseDownloader.h"
#include "updater/ReleaseInstaller.h"
#include "updater/UpdaterMessages.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

const QString TForm1::WorkstationRunning = QStringLiteral("请先关闭澄砚AI经方系统");
const QString TForm1::UpdateCompleted = QStringLiteral("软件更新完成！");

namespace {

// Without the resource the result is empty and the window simply appears unstyled.
QString updaterStyleSheet()
{
    QFile file(QStringLiteral(":/updater/updater.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The busy cursor for the length of a synchronous step.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore once too often.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(BusyCursor)
};

} // namespace

// The widgets, the timer and the downloader are children of the window and are deleted with it.
// The messages object is only referenced and must outlive the window.
TForm1::TForm1(AppPaths paths, UpdaterMessages &messages, QString workstationProcess, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_paths(std::move(paths))
    , m_messages(messages)
    , m_workstationProcess(std::move(workstationProcess))
    , m_downloader(new ReleaseDownloader(this))
    , lbl1(new QLabel(QStringLiteral("升级过程中不能关闭更新器(可能出现卡顿状态)"), this))
    , pb(new QProgressBar(this))
    , btn1(new QPushButton(QStringLiteral("获取新版本"), this))
    , btnUpt(new QPushButton(QStringLiteral("更新"), this))
    , tmr1(new QTimer(this))
{
    setObjectName(QStringLiteral("TForm1"));
    lbl1->setObjectName(QStringLiteral("lbl1"));
    pb->setObjectName(QStringLiteral("pb"));
    btn1->setObjectName(QStringLiteral("btn1"));
    btnUpt->setObjectName(QStringLiteral("btnUpt"));
    tmr1->setObjectName(QStringLiteral("tmr1"));

    setWindowTitle(QStringLiteral("澄砚AI经方系统更新器"));
    setAttribute(Qt::WA_StyledBackground);
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(16);
    setFont(font);
    setStyleSheet(updaterStyleSheet());
    setFixedSize(484, 231);
    // Needs the fixed size set above, since rect().center() is half of it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    lbl1->setAlignment(Qt::AlignCenter);
    pb->setTextVisible(false);
    pb->setValue(0);
    btnUpt->setVisible(false);
    tmr1->setSingleShot(true);
    // The delay returns control to the event loop, so the window can repaint before the
    // installation blocks it.
    tmr1->setInterval(100);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btnUpt);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(24);
    layout->addWidget(lbl1);
    layout->addWidget(pb);
    layout->addLayout(buttons);

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btnUpt, &QPushButton::clicked, this, &TForm1::btnUptClick);
    connect(tmr1, &QTimer::timeout, this, &TForm1::tmr1Timer);
    connect(m_downloader, &ReleaseDownloader::workBegin, this, &TForm1::WorkBegin);
    connect(m_downloader, &ReleaseDownloader::work, this, &TForm1::Work);
    connect(m_downloader, &ReleaseDownloader::workEnd, this, &TForm1::WorkEnd);
}

TForm1::~TForm1() = default;

bool TForm1::workstationRunning() const
{
    return FindProcess(m_workstationProcess);
}

void TForm1::btn1Click()
{
    if (workstationRunning()) {
        m_messages.showMessage(WorkstationRunning);
        return;
    }
    const QString serverText = AppSettings(m_paths).updateUrl().trimmed();
    // Accepts an address typed without a scheme. The host test below also refuses text that
    // becomes a local file URL, which has no host.
    const QUrl server = QUrl::fromUserInput(serverText);
    if (serverText.isEmpty() || !server.isValid() || server.host().isEmpty()) {
        m_messages.showMessage(QStringLiteral("没有设置更新服务器（db/set.ini 的 UPDATE/Url）"));
        return;
    }
    // Both buttons go off for the whole transfer; WorkEnd turns them on after a failure, the timer
    // handler after a success.
    btn1->setEnabled(false);
    btnUpt->setEnabled(false);
    // A range of 0 to 0 shows a busy bar until WorkBegin brings the length.
    pb->setRange(0, 0);
    const ReleaseInstaller installer(m_paths);
    m_downloader->start(server, installer.archivePath(), installer.signaturePath());
}

void TForm1::WorkBegin(qint64 announcedBytes)
{
    // Finds the smallest shift that brings the length into int range. With 3,000,000,000 bytes,
    // shift 0 is above 2,147,483,647 and shift 1 gives 1,500,000,000, which becomes the maximum. A
    // length of -1 leaves the shift at 0.
    m_progressShift = 0;
    while (announcedBytes >> m_progressShift > INT_MAX)
        ++m_progressShift;
    pb->setRange(0, announcedBytes > 0 ? progressUnits(announcedBytes) : 0); // unknown length: busy bar
    pb->setValue(0);
}

void TForm1::Work(qint64 receivedBytes)
{
    // A maximum of 0 means the length is unknown and the bar stays busy. Otherwise the count is
    // scaled by the same shift as the maximum.
    if (pb->maximum() > 0)
        pb->setValue(progressUnits(receivedBytes));
}

void TForm1::WorkEnd(const QString &error)
{
    if (!error.isEmpty()) {
        // A range of 0 to 1 ends the busy display and leaves an empty bar.
        pb->setRange(0, 1);
        pb->setValue(0);
        enableButtons();
        m_messages.showMessage(QStringLiteral("下载失败：") + error);
        return;
    }
    // The buttons stay off until the installation has run, so that no new
    // download replaces the archive under it.
    if (pb->maximum() == 0)
        pb->setRange(0, 1);
    pb->setValue(pb->maximum());
    tmr1->start();
}

void TForm1::btnUptClick()
{
    // Takes the same path as the end of a download, using the archive kept when the installation
    // was held back.
    tmr1->start();
}

void TForm1::tmr1Timer()
{
    tmr1->stop();
    enableButtons();
    // Checked again because the workstation may have been started during the download. Returning
    // here skips discardDownload, so the update button still has files to install.
    if (workstationRunning()) {
        m_messages.showMessage(WorkstationRunning);
        btnUpt->setVisible(true);
        return;
    }
    btnUpt->setVisible(false);
    const ReleaseInstaller installer(m_paths);
    AppSettings settings(m_paths);
    QString error;
    bool installed = false;
    {
        // The inner block ends the busy cursor before a message box can appear.
        const BusyCursor busy;
        installed = installer.install(settings.updatePublicKey(), &error);
    }
    // A failed write to the settings is reported but does not undo the update: the completion
    // message and the start of the workstation still follow.
    if (!installed) {
        m_messages.showMessage(QStringLiteral("更新失败：") + error);
    } else if (installer.workstationInstalled()) {
        // Recorded before the message waits for the user, so that closing the
        // updater at that point still leaves the update recorded.
        if (!settings.setUpted(QStringLiteral("1"))
            || !settings.setVersionDate(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))))
            m_messages.showMessage(QStringLiteral("无法写入设置文件：") + settings.file().path());
        installer.removeEmptyStageFolder();
        m_messages.showMessage(UpdateCompleted);
        startWorkstation();
    }
    // Reached after success and failure alike, so another attempt after a failed installation
    // needs a new download.
    installer.discardDownload();
}

void TForm1::enableButtons()
{
    btn1->setEnabled(true);
    btnUpt->setEnabled(true);
}

void TForm1::startWorkstation()
{
    const QString program = m_paths.file(release::workstationExecutable());
    // Detached, so the workstation keeps running when the updater closes; its working directory is
    // the installation root.
    if (!QProcess::startDetached(program, {}, m_paths.rootDir()))
        m_messages.showMessage(QStringLiteral("无法启动澄砚AI经方系统"));
}
