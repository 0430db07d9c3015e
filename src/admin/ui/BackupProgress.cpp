#include "admin/ui/BackupProgress.h"

#include "admin/Backup.h"
#include "widgets/MessageService.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProgressDialog>

Q_LOGGING_CATEGORY(lcBackupUi, "cy.admin.ui", QtWarningMsg)

bool backupWithProgress(const ServerConfig &server, const QString &file, QWidget *parent)
{
    QProgressDialog progress(QStringLiteral("正在备份数据…"), QString(), 0, 1, parent);
    progress.setObjectName(QStringLiteral("pgbBackup"));
    progress.setWindowTitle(QStringLiteral("备份数据"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    const Result<backup::Manifest> made = backup::create(server, file, [&progress](int done, int total, const QString &what) {
        progress.setMaximum(total);
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("正在备份 %1 …").arg(what));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress.setValue(progress.maximum());
    if (!made) {
        qCWarning(lcBackupUi) << "backup failed:" << made.error();
        ShowMessage(QStringLiteral("备份失败"));
        return false;
    }
    ShowMessage(QStringLiteral("备份完成：") + file);
    return true;
}
