// 处方记录 — renders `records::PatientRecords`
#pragma once

#include "widgets/TBaseFrm.h"

#include <array>

class ClickLabel;
class QHBoxLayout;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QRadioButton;

namespace records {
class PatientRecords;
}

// The records window "处方记录": a patient's past visits of the year chosen
// (the current table or an archive), the readable record of the visit chosen,
// its return-visit result, and the import of the visit into the consultation.
// It renders a PatientRecords; the opener receives the import through the
// records' importRequested() and closes the window when it succeeded.
class TPatMedFrm : public TBaseFrm
{
    Q_OBJECT
public:
    TPatMedFrm(records::PatientRecords &records, QWidget *parent = nullptr);

    // Lists the patient's visits; the import button shows for openers that import.
    void openPatient(qint64 patId, bool importable);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildList();
    void buildRecord();
    void render();
    void renderYears();
    void renderReturnVisit();
    void pnlSaveClick();

    records::PatientRecords &m_records;
    QWidget *pnlYears;
    QHBoxLayout *yearRow;
    QListView *lstMed;
    ClickLabel *lblMore;
    QPlainTextEdit *edtMed;
    std::array<QRadioButton *, 5> rb;
    QLineEdit *edtOther;
    ClickLabel *pnlImportMed;
    ClickLabel *pnlSave;
};
