#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "data/TDMServer.h"
#include "records/ui/TPatMedFrm.h"
#include "records/ui/TRegListFrm.h"
#include "session/ClinicSession.h"

#include <QApplication>
#include <QRadioButton>
#include <QMouseEvent>

namespace {

// A press and release on the widget, as a user's click.
void click(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

// The visit list of the day after the demo login with demo visits stored, its
// fee total in the bar; the records window of the patient seen most often,
// with a return-visit result stored for the visit shown.
bool shootRecords(ShotSheet &sheet)
{
    DemoWorkstation demo(40);
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    main.resize(1366, 768);
    QApplication::processEvents();

    TRegListFrm &list = workstation.openVisitList();
    bool ok = sheet.save(&list, QStringLiteral("records-visit-list"));

    TDMServer &db = workstation.session().db();
    const Result<ResultSet> often =
        db.query(Sql(db.centralDialect().limited("SELECT patId, count(*) AS n FROM his_reg_a GROUP BY patId ORDER BY n DESC, patId", 1)));
    if (!often || often->eof())
        return false;
    list.close();
    TPatMedFrm &records = workstation.openRecords(often->value(QStringLiteral("patId")).toLongLong());
    records.findChild<QRadioButton *>(QStringLiteral("rb2"))->setChecked(true);
    click(records.findChild<QWidget *>(QStringLiteral("pnlSave")));
    ok = ok && sheet.save(&records, QStringLiteral("records-patient-record"));
    return ok;
}
