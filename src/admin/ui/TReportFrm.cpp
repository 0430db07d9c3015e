/*
 * Lets the user choose a daily or yearly report, shows it in a grid and prints or exports it.
 * open() fills the list of kinds from the rights held in the session and runs the first query. A
 * query puts its result into m_model, and printing and export take the report from there, not from
 * the input boxes. A date changed without a new query therefore does not affect the printout.
 */
#include "admin/ui/TReportFrm.h"

#include "admin/ReportModel.h"
#include "admin/ui/AdminControls.h"
#include "admin/ui/ReportSheet.h"
#include "session/ClinicSession.h"
#include "session/Rights.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

TReportFrm::TReportFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
    , m_model(new ReportModel(this))
{
    setObjectName(QStringLiteral("TReportFrm"));
    setTitle(QStringLiteral("报表"));
    setFixedSize(900, 640);

    cbbKind = new QComboBox(pnlBaseCenter);
    cbbKind->setObjectName(QStringLiteral("cbbKind"));
    dtDay = new QDateEdit(QDate::currentDate(), pnlBaseCenter);
    dtDay->setObjectName(QStringLiteral("dtDay"));
    dtDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDay->setCalendarPopup(true);
    edtYear = new QSpinBox(pnlBaseCenter);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    edtYear->setRange(2000, 2999);
    edtYear->setValue(QDate::currentDate().year());
    for (QWidget *w : std::initializer_list<QWidget *>{cbbKind, dtDay, edtYear}) {
        look::setRole(w, look::Role::Field);
        w->setFont(look::screenFont(14));
        w->setFixedSize(150, 32);
    }
    pnlQuery = adminui::button(QStringLiteral("pnlQuery"), QStringLiteral("查询"), pnlBaseCenter, 90);
    pnlPrint = adminui::button(QStringLiteral("pnlPrint"), QStringLiteral("打印"), pnlBaseCenter, 90);
    pnlPdf = adminui::button(QStringLiteral("pnlPdf"), QStringLiteral("导出PDF"), pnlBaseCenter, 110);
    sgReport = new QTableView(pnlBaseCenter);
    adminui::setUpGrid(sgReport, QStringLiteral("sgReport"));
    sgReport->setModel(m_model);
    sgReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Has to follow setUpGrid(), which makes the columns draggable; here they share the width of
    // the grid instead.
    sgReport->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cbbKind, dtDay, edtYear, pnlQuery})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(pnlPrint);
    bar->addWidget(pnlPdf);
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addLayout(bar);
    layout->addWidget(sgReport);

    // Shows the day box or the year box, whichever belongs to the chosen kind. It also runs when
    // open() fills the list, which sets the right box before the user touches anything.
    connect(cbbKind, &QComboBox::currentIndexChanged, this, [this] {
        dtDay->setVisible(!yearly());
        edtYear->setVisible(yearly());
    });
    connect(pnlQuery, &ClickLabel::clicked, this, &TReportFrm::pnlQueryClick);
    connect(pnlPrint, &ClickLabel::clicked, this, &TReportFrm::pnlPrintClick);
    connect(pnlPdf, &ClickLabel::clicked, this, &TReportFrm::pnlPdfClick);
}

bool TReportFrm::yearly() const
{
    // Goes by the data stored with the item, not by its position: with only the yearly right held,
    // the yearly report is the first item.
    return cbbKind->currentData().toInt() == int(admin::Report::Kind::Yearly);
}

void TReportFrm::open()
{
    // Emptied first so that another call does not list the kinds twice. The first item added to an
    // empty list becomes the current one: a user with both rights starts on the daily report, one
    // with only the yearly right on the yearly one.
    cbbKind->clear();
    if (m_session.holds(rights::DailyReport))
        cbbKind->addItem(rights::DailyReport, int(admin::Report::Kind::Daily));
    if (m_session.holds(rights::YearlyReport))
        cbbKind->addItem(rights::YearlyReport, int(admin::Report::Kind::Yearly));
    pnlQueryClick();
}

void TReportFrm::pnlQueryClick()
{
    // Without either right the list is empty and there is nothing to read.
    if (cbbKind->count() == 0)
        return;
    const admin::Reports reports(m_session.db(), m_session.login().ShopId.toLongLong());
    const Result<admin::Report> report = yearly() ? reports.yearly(edtYear->value()) : reports.daily(dtDay->date());
    if (!report) {
        // The model is left alone, so the grid goes on showing the last report that was read.
        ShowMessage(QStringLiteral("网络异常，获取数据失败"));
        return;
    }
    m_model->setReport(*report);
}

// Writes the shown report without asking for a name. It tells the user about a failure itself, so
// a caller has only the success left to announce.
bool TReportFrm::savePdf(const QString &file)
{
    QString error;
    if (!ReportSheet::writePdf(m_model->report(), m_session.login().ShopName, file, &error)) {
        ShowMessage(QStringLiteral("保存失败"));
        return false;
    }
    return true;
}

void TReportFrm::pnlPdfClick()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), m_model->report().title() + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // The file name is empty when the user cancels the file dialog, and then nothing is said.
    if (!file.isEmpty() && savePdf(file))
        ShowMessage(QStringLiteral("保存成功"));
}

void TReportFrm::pnlPrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The dialog chooses the printer, but paint() sets A4 portrait with its own margins
    // afterwards, so a different page layout picked there does not last.
    if (dialog.exec() == QDialog::Accepted)
        ReportSheet::paint(m_model->report(), m_session.login().ShopName, printer);
}
