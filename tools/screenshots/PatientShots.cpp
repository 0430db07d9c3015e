#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "records/PatientPanel.h"
#include "records/ui/TRegAddFrm.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

// The patient panel after the demo login with demo patients stored: the list of
// patients found by a surname under the name field; the registration dialog
// with the patients found by a phone's last four digits.
namespace {

// Types into a field of a window the way a user does, so that its search runs.
void type(QWidget &window, const QString &fieldName, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(fieldName);
    edit->setFocus();
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

} // namespace

bool shootPatients(ShotSheet &sheet)
{
    look::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    PrintedMessages messages;
    QTemporaryDir root;
    const AppPaths paths(root.path());
    const std::optional<QJsonObject> demo = prepareInstallation(paths);
    if (!demo || !addDemoVisits(paths, 40))
        return false;
    Workstation workstation(paths);
    workstation.start();
    if (!logInDemo(workstation, *demo))
        return false;
    TMainWinFrm &main = workstation.mainWindow();
    main.resize(1366, 768);
    main.show();
    QApplication::processEvents();

    // A common surname that some demo patients have.
    for (const char *surname : {"王", "李", "张", "刘", "陈", "杨"}) {
        type(main, QStringLiteral("edtPatName"), QString::fromUtf8(surname));
        if (workstation.patients().isListShown())
            break;
    }
    bool ok = workstation.patients().isListShown();
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("patient-panel-list-1366x768"));

    const records::Patient found = workstation.patients().results().value(0);
    workstation.patients().closeList();
    TRegAddFrm &registration = workstation.openRegistration();
    type(registration, QStringLiteral("edtTel"), found.tel.right(4));
    ok = ok && sheet.save(&registration, QStringLiteral("patient-registration"));
    return ok;
}
