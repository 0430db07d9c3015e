// 澄砚AI经方系统更新器 — renders `ReleaseDownloader` and `ReleaseInstaller`
#pragma once

#include "data/AppPaths.h"
#include "updater/Release.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class ReleaseDownloader;
class UpdaterMessages;

// The updater's window: downloads the release on "获取新版本", installs it
// 100 ms after the transfer ends, and refuses both while the workstation runs.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // workstationProcess: the executable file name of the running program that
    // holds the update back (the workstation's own name unless told otherwise).
    TForm1(AppPaths paths, UpdaterMessages &messages,
           QString workstationProcess = release::workstationExecutable(), QWidget *parent = nullptr);
    ~TForm1() override;

    static const QString WorkstationRunning;
    static const QString UpdateCompleted;

private:
    void btn1Click();
    void btnUptClick();
    void tmr1Timer();
    void WorkBegin(qint64 announcedBytes);
    void Work(qint64 receivedBytes);
    void WorkEnd(const QString &error);

    bool workstationRunning() const;
    void enableButtons();
    void startWorkstation();
    int progressUnits(qint64 bytes) const { return int(bytes >> m_progressShift); }

    AppPaths m_paths;
    UpdaterMessages &m_messages;
    QString m_workstationProcess;
    ReleaseDownloader *m_downloader;
    int m_progressShift = 0; // byte counts beyond the bar's int range are scaled down

    QLabel *lbl1;
    QProgressBar *pb;
    QPushButton *btn1;
    QPushButton *btnUpt;
    QTimer *tmr1;
};
