#pragma once

#include "app/MessageErrorSink.h"
#include "data/AppPaths.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "session/ClinicSession.h"

#include <QPointer>

#include <memory>

class ConsultationPresenter;
class ConsultationVisit;
class ExplanationPages;
class FormulaEditorLink;
class KnowledgeLookup;
class OptionPanels;
class OrderPrinting;
class PrescriptionOrders;
class TAiMainFrm;
class TDpInfoFrm;
class TLoginFrm;
class TMainWinFrm;
class TPatMedFrm;
class TRegAddFrm;
class TReportFrm;
class TSetParamFrm;
class TStaffFrm;
class TRegListFrm;
class TUptPwdFrm;

namespace records {
class PatientPanel;
class PatientRecords;
class RegistrationForm;
class VisitList;
} // namespace records

// The workstation's parts and how they meet: the data module first, then the
// hidden main window, then the login window, which opens modally; the rest of
// the run takes place while it is open or after it hid itself on a successful login.
class Workstation
{
public:
    explicit Workstation(const AppPaths &paths);
    ~Workstation();

    // Shows the login window, modal to the whole application.
    void start();
    // Brings the window the user works in (login or main window) to the front.
    void bringToFront();

    ClinicSession &session() { return m_session; }
    ConsultationPresenter &consultation() { return *m_consultation; }
    PrescriptionOrders &orders() { return *m_orders; }
    FormulaEditorLink &formulas() { return *m_formulas; }
    records::PatientPanel &patients() { return *m_patients; }
    OrderPrinting &printing() { return *m_printing; }
    // The front desk's registration dialog (the visit list's "+  登 记").
    TRegAddFrm &openRegistration();
    // The price lists "中药/针灸价格设置".
    TSetParamFrm &openPrices();
    // The staff accounts "员工管理".
    TStaffFrm &openStaff();
    // The clinic information window "医疗机构".
    TDpInfoFrm &openClinicInfo();
    // The report window "报表".
    TReportFrm &openReports();
    // The visit list "就诊记录" (menu and the records of a row).
    TRegListFrm &openVisitList();
    // The records window of a patient, importing into the consultation.
    TPatMedFrm &openRecords(qint64 patId);
    TMainWinFrm &mainWindow() { return *m_main; }
    TLoginFrm &loginWindow() { return *m_login; }

private:
    void checkLocalKnowledge();
    void wireStartupLoaders();
    void wireMenu();
    void wireConsultation();
    void wireOptionPages(TMainWinFrm &main, TAiMainFrm *screen);
    void wireLookup();
    void wireOrders();
    void wireFormulaEditor();
    void wirePatients();
    void wirePrinting();
    void clearScreen();
    void openPasswordChange();
    // "备份数据": a backup of the central server into a file the user names.
    void backUp();

    AppPaths m_paths;
    MessageErrorSink m_errors;
    TextCipher m_cipher;
    TDMServer m_db;
    ClinicSession m_session;
    std::unique_ptr<ConsultationPresenter> m_consultation;
    std::unique_ptr<KnowledgeLookup> m_lookup;
    std::unique_ptr<ExplanationPages> m_explanations;
    std::unique_ptr<PrescriptionOrders> m_orders;
    std::unique_ptr<FormulaEditorLink> m_formulas;
    std::unique_ptr<records::PatientPanel> m_patients;
    std::unique_ptr<ConsultationVisit> m_visit;
    std::unique_ptr<OrderPrinting> m_printing;
    std::unique_ptr<records::RegistrationForm> m_registration;
    QPointer<TRegAddFrm> m_registrationDialog;
    std::unique_ptr<records::VisitList> m_visitList;
    QPointer<TRegListFrm> m_visitListWindow;
    std::unique_ptr<records::PatientRecords> m_records;
    QPointer<TPatMedFrm> m_recordsWindow;
    std::unique_ptr<TMainWinFrm> m_main;
    std::unique_ptr<TLoginFrm> m_login;
    QPointer<TUptPwdFrm> m_passwordChange;
    QPointer<TSetParamFrm> m_prices;
    QPointer<TStaffFrm> m_staff;
    QPointer<TDpInfoFrm> m_clinicInfo;
    QPointer<TReportFrm> m_reports;
    OptionPanels *m_options = nullptr; // owned by the main window
};
