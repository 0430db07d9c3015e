#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "records/PatientPanel.h"
#include "records/ui/TRegAddFrm.h"

#include <QApplication>
#include <QLineEdit>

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
    DemoWorkstation demo(40);
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    main.resize(1366, 768);
    QApplication::processEvents();

    // A common surname that some demo patients have.
    records::PatientPanel &patients = workstation.patients();
    for (const char *surname : {"王", "李", "张", "刘", "陈", "杨"}) {
        type(main, QStringLiteral("edtPatName"), QString::fromUtf8(surname));
        while (patients.isSearchWaiting()) // the search runs once the typing pauses
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (patients.isListShown())
            break;
    }
    bool ok = patients.isListShown();
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("patient-panel-list-1366x768"));

    const QString tail = patients.results().value(0).tel.right(4);
    patients.closeList();
    TRegAddFrm &registration = workstation.openRegistration();
    type(registration, QStringLiteral("edtTel"), tail);
    ok = ok && sheet.save(&registration, QStringLiteral("patient-registration"));
    return ok;
}
