#include "Shots.h"

#include "admin/ui/TAddGoodsFrm.h"
#include "admin/ui/TDpInfoFrm.h"
#include "admin/ui/TReportFrm.h"
#include "admin/ui/TSetParamFrm.h"
#include "admin/ui/TStaffFrm.h"
#include "app/Workstation.h"
#include "widgets/ClickLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

// The administration windows after the demo login with demo visits stored: the
// price window with its herb and therapy lists and the new-item dialog, the
// staff window with an account chosen, the clinic information and the daily
// and yearly reports.
bool shootAdmin(ShotSheet &sheet)
{
    DemoWorkstation demo(40);
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();

    TSetParamFrm &prices = workstation.openPrices();
    bool ok = sheet.save(&prices, QStringLiteral("admin-prices"));
    auto *pages = prices.findChild<QTabWidget *>(QStringLiteral("pg"));
    pages->setCurrentIndex(1);
    ok = ok && sheet.save(&prices, QStringLiteral("admin-therapy"));
    pages->setCurrentIndex(0);
    Q_EMIT prices.findChild<ClickLabel *>(QStringLiteral("pnlAdd"))->clicked();
    if (auto *add = prices.findChild<TAddGoodsFrm *>()) {
        add->findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("当归(酒炙)"));
        add->findChild<QLineEdit *>(QStringLiteral("edtPrice"))->setText(QStringLiteral("0.85"));
        ok = ok && sheet.save(add, QStringLiteral("admin-newitem"));
        add->hide();
    }
    prices.hide();

    TStaffFrm &staff = workstation.openStaff();
    staff.sgUserClick(0);
    ok = ok && sheet.save(&staff, QStringLiteral("admin-staff"));
    staff.hide();

    TDpInfoFrm &clinic = workstation.openClinicInfo();
    ok = ok && sheet.save(&clinic, QStringLiteral("admin-clinic"));
    clinic.hide();

    TReportFrm &reports = workstation.openReports();
    ok = ok && sheet.save(&reports, QStringLiteral("admin-report-daily"));
    auto *kind = reports.findChild<QComboBox *>(QStringLiteral("cbbKind"));
    kind->setCurrentIndex(kind->count() - 1);
    reports.pnlQueryClick();
    ok = ok && sheet.save(&reports, QStringLiteral("admin-report-yearly"));
    reports.hide();
    return ok;
}
