// 患者信息 (the patient panel) — renders `records::PatientPanel`
#pragma once

#include "records/PatientPanel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class ClickLabel;
class QLineEdit;
class TPatInfoModFra;

// The patient panel pnlPatInfo at the top of the main window: the five fields
// with their captions, the save button, and the search list of ten rows that
// opens under the name or the phone. It renders a PatientPanel and forwards
// the user's typing, Enter keys and clicks to it.
class PatientBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ListRows = 10;

    explicit PatientBar(records::PatientPanel &panel, QWidget *parent = nullptr);
    ~PatientBar() override;

    QLineEdit *edit(records::PatientPanel::Field field) const { return m_edits[int(field)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void buildList();
    void showFields();
    void showList();
    void placeList();
    void focusField(records::PatientPanel::Field field);

    records::PatientPanel &m_panel;
    std::array<QLineEdit *, records::PatientPanel::FieldCount> m_edits{};
    ClickLabel *pnlBtnSave = nullptr;
    QPointer<QWidget> pnlLst; // a child of the main window while it shows
    ClickLabel *imgBtnSearchClose = nullptr;
    QList<TPatInfoModFra *> m_rows; // PatInfoModFra1..PatInfoModFra10
};
