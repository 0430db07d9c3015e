// 报表 — renders `ReportModel` over `admin::Reports`
#pragma once

#include "widgets/TBaseFrm.h"

class ClickLabel;
class ClinicSession;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QTableView;
class ReportModel;

// The report window "报表": the daily report of a day or the yearly report of
// a year, as the user's rights allow, shown as a table and printed or saved
// as a PDF file.
class TReportFrm : public TBaseFrm
{
    Q_OBJECT
public:
    explicit TReportFrm(ClinicSession &session, QWidget *parent = nullptr);

    // Offers the kinds of report the user's rights allow and shows the first.
    void open();
    // pnlQueryClick: reads the chosen report.
    void pnlQueryClick();
    // Saves the report shown as a PDF file; false (told to the user) when it cannot.
    bool savePdf(const QString &file);

private:
    void pnlPrintClick();
    void pnlPdfClick();
    bool yearly() const;

    ClinicSession &m_session;
    ReportModel *m_model;
    QComboBox *cbbKind;
    QDateEdit *dtDay;
    QSpinBox *edtYear;
    ClickLabel *pnlQuery;
    ClickLabel *pnlPrint;
    ClickLabel *pnlPdf;
    QTableView *sgReport;
};
