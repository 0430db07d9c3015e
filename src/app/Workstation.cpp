/*
 * Builds the application's long-lived objects and connects them through signals and callbacks. The
 * constructor creates the main and login windows, then runs the wiring steps in an order that lets
 * later steps use what earlier ones made. Docked panels come from builders that are registered
 * here and run with the main window as argument. The secondary windows are made on first request
 * by the open functions, which later calls reuse, and menu entries, bar buttons and other windows'
 * signals lead into those functions.
 */
#include "app/Workstation.h"

#include "admin/ui/BackupProgress.h"
#include "admin/ui/TDpInfoFrm.h"
#include "admin/ui/TReportFrm.h"
#include "admin/ui/TSetParamFrm.h"
#include "admin/ui/TStaffFrm.h"
#include "app/ConsultationVisit.h"
#include "app/FormulaEditorLink.h"
#include "app/FunctionMenu.h"
#include "app/OrderPrinting.h"
#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/TUptPwdFrm.h"
#include "consult/ConsultationPresenter.h"
#include "consult/KnowledgeLookup.h"
#include "consult/ui/ExplanationPages.h"
#include "consult/ui/KnowledgeLookupList.h"
#include "consult/ui/OptionPanels.h"
#include "consult/ui/TAiMainFrm.h"
#include "consult/ui/TSymOptionFrm.h"
#include "consult/ui/TSynFrm.h"
#include "data/AppSettings.h"
#include "engine/KnowledgePages.h"
#include "records/PatientPanel.h"
#include "records/PatientRecords.h"
#include "records/RegistrationForm.h"
#include "records/VisitList.h"
#include "records/ui/PatientBar.h"
#include "records/ui/TPatMedFrm.h"
#include "records/ui/TRegAddFrm.h"
#include "records/ui/TRegListFrm.h"
#include "rx/PrescriptionOrders.h"
#include "rx/ui/TCFFrm.h"
#include "rx/ui/TOpeTreeFrm.h"
#include "rx/ui/TOpe_MFrm.h"
#include "rx/ui/TPreFrm.h"
#include "rx/ui/TPre_mfrm.h"
#include "session/Rights.h"
#include "widgets/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

// Members are initialised in the header's declaration order, whatever the order in this list.
// m_errors therefore has to stay declared before m_db, which receives it, and m_session after the
// paths, the database and the cipher it is built from.
Workstation::Workstation(const AppPaths &paths)
    : m_paths(paths)
    , m_cipher(AppSettings(paths).cipherKey())
    , m_db(GatewayConfig::fromSettings(paths, AppSettings(paths)), m_errors)
    , m_session(paths, m_db, m_cipher)
{
    checkLocalKnowledge();
    m_main = std::make_unique<TMainWinFrm>(m_session);
    m_login = std::make_unique<TLoginFrm>(m_session, *m_main);
    // The order of the following steps matters. wireOrders dereferences m_consultation, and
    // wireFormulaEditor, wirePatients and wirePrinting dereference both m_consultation and
    // m_orders; run too early, they would use an empty unique_ptr. wireMenu can come before them
    // because its callbacks look up the members only when an entry is chosen.
    wireStartupLoaders();
    m_explanations = std::make_unique<ExplanationPages>(m_session, m_main.get());
    wireMenu();
    wireConsultation();
    wireLookup();
    wireOrders();
    wireFormulaEditor();
    wirePatients();
    wirePrinting();
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs the
// complete types, which the header only forward-declares. Members go in reverse order of
// declaration, so the login and main windows are destroyed before the models, the session and the
// database that their screens refer to.
Workstation::~Workstation() = default;

void Workstation::start()
{
    // Set before show(), since Qt applies a change of modality only when the window is next shown.
    m_login->setWindowModality(Qt::ApplicationModal);
    m_login->show();
}

void Workstation::bringToFront()
{
    // The login window wins while it is visible. The cast gives both branches a common pointer
    // type, because the two window classes are unrelated to each other.
    QWidget *window = m_login->isVisible() ? static_cast<QWidget *>(m_login.get()) : m_main.get();
    // A minimized window still counts as visible, so show() alone would not restore it.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// The Access form of the knowledge is needed only when the settings choose it.
void Workstation::checkLocalKnowledge()
{
    // A tag of 1 skips the file test altogether. For other values a missing file only produces a
    // message, and construction goes on.
    if (AppSettings(m_paths).sqlLiteTag() != 1 && !QFileInfo::exists(m_paths.localAccessFile()))
        ShowMessage(QStringLiteral("缺少loc.mdb文件，请与服务商联系"));
}

void Workstation::wireStartupLoaders()
{
    // The loaders keep this reference, which stays valid because m_session is declared before
    // m_main and so outlives it.
    ClinicSession &s = m_session;
    // Copied into the first loader, so it does not depend on this function's scope. It holds only
    // the pointer to the workstation and uses m_cipher at the time of each call.
    const auto decipher = [this](const QString &text) { return m_cipher.DeCrypt(text); };
    m_main->setStartupLoaders({
        [&s, decipher] { return s.knowledge().GetAliases(s.db(), s.sqlLiteTag(), decipher); },
        [&s] { return s.reloadPrices(); },
        [&s] { return s.knowledge().LoadData(s.db()); },
    });
}

// The consultation screen, its result panel and the option pages, docked when
// the main window first shows.
void Workstation::wireConsultation()
{
    // Created at once, although its screens wait for the builder below, because the later wiring
    // steps connect to the presenter and its findings.
    m_consultation = std::make_unique<ConsultationPresenter>(m_session);
    // A plain pointer is enough here: the main window is passed as parent and owns the object, so
    // it must not be deleted through m_options.
    m_options = new OptionPanels(m_session, *m_consultation, m_main.get());
    m_main->addWorkAreaBuilder([this](TMainWinFrm &main) {
        auto *screen = new TAiMainFrm(m_session, *m_consultation);
        auto *result = new TSynFrm(*m_consultation);
        main.dockConsultation(screen);
        main.dockSyndromePanel(result);
        // The panel is both sender and context object, so the connection ends with it and the
        // lambda is not called for a destroyed panel.
        QObject::connect(result, &TSynFrm::explanationRequested, result, [this](const QString &page) { m_explanations->open(page); });
        wireOptionPages(main, screen);
    });
}

// The "问诊" page is there from the start; the others are made on their first
// title click. Entered findings lead to the same follow-up and picture windows.
void Workstation::wireOptionPages(TMainWinFrm &main, TAiMainFrm *screen)
{
    main.dockOptionPanel(TMainWinFrm::OptionPage::Sym, m_options->createPage(QStringLiteral("问诊")));
    // The lambda may hold main by reference because main is also the sender: no signal can arrive
    // after it is gone.
    QObject::connect(&main, &TMainWinFrm::optionPageOpened, screen,
                     [this, &main, screen](TMainWinFrm::OptionPage page, const QString &className) {
                         // Runs on each title click, including clicks on pages that already exist.
                         screen->focusSearch();
                         // The class name is the key under which a page is found again. Without
                         // this test a second click on the same title would create and dock
                         // another copy.
                         if (!m_options->page(className))
                             main.dockOptionPanel(page, m_options->createPage(className));
                     });
    QObject::connect(screen, &TAiMainFrm::followUpRequested, m_options, &OptionPanels::openFollowUps);
    QObject::connect(screen, &TAiMainFrm::pictureRequested, m_options, &OptionPanels::openTonguePicture);
}

// The knowledge lookup of the top bar: its list under the box, a chosen entry's page.
void Workstation::wireLookup()
{
    m_lookup = std::make_unique<KnowledgeLookup>(m_session.knowledge().aliases());
    auto *lstS1 = new KnowledgeLookupList(*m_lookup);
    m_main->dockLookupList(lstS1);
    // The search has to run before rowCount() is read, so that the decision to show the panel
    // rests on the new text and not on the previous result.
    QObject::connect(m_main.get(), &TMainWinFrm::lookupEdited, lstS1, [this](const QString &text) {
        m_lookup->search(text);
        // A text found nowhere empties the list but leaves the panel as it is.
        if (m_lookup->rowCount() > 0)
            m_main->showLookupList();
    });
    QObject::connect(lstS1, &KnowledgeLookupList::pageRequested, lstS1, [this](const QString &page) { m_explanations->open(page); });
}

// The prescription pads and the therapy order with its scheme tree, docked on
// the order pages; the consultation loads visits into them and their safety
// check follows its findings.
void Workstation::wireOrders()
{
    m_orders = std::make_unique<PrescriptionOrders>(m_session);
    FindingsModel &findings = m_consultation->findings();
    // The orders get a callback and not a list of ids, so each check reads the findings as they
    // are at that moment. The connection below triggers a recheck whenever the findings change.
    m_orders->setFindingSource([&findings] { return findings.tabooFindingIds(); });
    QObject::connect(&findings, &FindingsModel::changed, m_orders.get(), &PrescriptionOrders::recheck);
    // Passes a non-owning pointer; m_orders keeps the ownership. Through it the consultation
    // reaches the order forms, which is why clearScreen makes no call of its own to them.
    m_consultation->setOrderForms(m_orders.get());
    m_main->addWorkAreaBuilder([this](TMainWinFrm &main) {
        using Page = TMainWinFrm::OrderPage;
        // Both pads work on the same PrescriptionOrders and differ only in the number passed, 1 or
        // 2.
        auto *first = new TPre_mfrm(*m_orders, 1);
        auto *second = new TPre_mfrm(*m_orders, 2);
        auto *patent = new TCFFrm(m_session, *m_orders);
        auto *therapy = new TOpe_MFrm(m_session, *m_orders);
        main.dockOrderPage(Page::FirstPad, first);
        main.dockOrderPage(Page::SecondPad, second);
        main.dockOrderPage(Page::PatentMedicine, patent);
        main.dockOrderPage(Page::Therapy, therapy);
        main.rememberColumnWidths(QStringLiteral("fmuCol"), patent->grid());
        main.dockSchemePanel(new TOpeTreeFrm(m_session, m_orders->therapy()));
        // Builds one slot per page. The outer call fixes the page by value and the returned lambda
        // takes the text: caption(Page::Therapy) gives a slot that calls
        // setOrderTabCaption(Page::Therapy, text).
        const auto caption = [&main](Page page) { return [&main, page](const QString &text) { main.setOrderTabCaption(page, text); }; };
        QObject::connect(first, &TPre_mfrm::tabCaptionChanged, &main, caption(Page::FirstPad));
        QObject::connect(second, &TPre_mfrm::tabCaptionChanged, &main, caption(Page::SecondPad));
        QObject::connect(patent, &TCFFrm::tabCaptionChanged, &main, caption(Page::PatentMedicine));
        QObject::connect(therapy, &TOpe_MFrm::tabCaptionChanged, &main, caption(Page::Therapy));
        // Both pads' captions are read again after the second tab was shown or hidden, not only
        // the caption of the pad that changed.
        QObject::connect(m_orders.get(), &PrescriptionOrders::secondPadShownChanged, &main, [&main, first, second](bool shown) {
            main.setOrderTabShown(Page::SecondPad, shown);
            main.setOrderTabCaption(Page::FirstPad, first->tabCaption());
            main.setOrderTabCaption(Page::SecondPad, second->tabCaption());
        });
        // Signals emitted while the pages were being constructed came before the connections
        // above, so the first captions are fetched by hand. The second pad is left out; its
        // caption arrives with secondPadShownChanged or its own tabCaptionChanged.
        main.setOrderTabCaption(Page::FirstPad, first->tabCaption());
        main.setOrderTabCaption(Page::PatentMedicine, patent->tabCaption());
        main.setOrderTabCaption(Page::Therapy, therapy->tabCaption());
    });
}

// The formula editor opened from the consultation's result: its herbs go to the
// pads (the first one shown), its syndrome to the diagnoses.
void Workstation::wireFormulaEditor()
{
    // The link needs the consultation and the orders, so it is built after both. The last argument
    // is a callback that receives an editor and connects its signals; with m_main as context these
    // connections also end when the main window is destroyed.
    m_formulas = std::make_unique<FormulaEditorLink>(m_session, *m_consultation, *m_orders, m_main.get(), [this](TPreFrm &editor) {
        QObject::connect(&editor, &TPreFrm::syndromeApplied, m_main.get(), [this](int synId, const QString &name) {
            m_consultation->addDiagnosis(QStringLiteral("10"), QString::number(synId), name);
        });
        QObject::connect(&editor, &TPreFrm::herbsApplied, m_main.get(),
                         [this] { m_main->showOrderPage(TMainWinFrm::OrderPage::FirstPad); });
    });
    // Closes the circle: the consultation opens editors through the link, and an editor's syndrome
    // comes back to it through addDiagnosis. The link stays owned by m_formulas.
    m_consultation->setFormulaOpener(m_formulas.get());
}

// The print button prints the order of the page shown: the prescription from
// the pads and the patent-medicine page, the treatment order from its page.
void Workstation::wirePrinting()
{
    // The reference is captured by the callback below, so the value is computed from the findings
    // held when the callback is called, not from those present during wiring.
    const FindingsModel &findings = m_consultation->findings();
    m_printing = std::make_unique<OrderPrinting>(
        m_session, *m_orders, [&findings] { return analysis::GetMed_1(findings.findings()); }, m_main.get());
    m_main->setBarAction(QStringLiteral("imgBtnPRT"), [this] {
        // The page is read at the moment of the click. Pages not named here fall to the
        // prescription, so a page added to OrderPage prints one too unless it gets its own case.
        switch (m_main->currentOrderPage()) {
        case TMainWinFrm::OrderPage::AssistedInquiry:
            return;
        case TMainWinFrm::OrderPage::Therapy:
            m_printing->preview(OrderPrinting::Document::TherapyOrder);
            return;
        default:
            m_printing->preview(OrderPrinting::Document::Prescription);
        }
    });
}

// The patient panel docked over the consultation, and the prescription bar's
// clear, records and save buttons.
void Workstation::wirePatients()
{
    // Must exist before the next line, since the visit is built from a reference to it.
    m_patients = std::make_unique<records::PatientPanel>(m_session);
    m_visit = std::make_unique<ConsultationVisit>(m_session, *m_consultation, *m_orders, *m_patients);
    m_main->addWorkAreaBuilder([this](TMainWinFrm &main) { main.dockPatientBar(new PatientBar(*m_patients)); });
    m_main->setBarAction(QStringLiteral("imgBtnComp"), [this] { m_visit->save(); });
    m_main->setBarAction(QStringLiteral("imgBtnClear"), [this] { clearScreen(); });
    m_main->setBarAction(QStringLiteral("imgBtnBL"), [this] {
        // A PatId of 0 means that no patient is selected, so there are no records to open.
        if (m_session.patient().PatId == 0)
            ShowMessage(QStringLiteral("未选择客户"));
        else
            openRecords(m_session.patient().PatId);
    });
}

// "清空数据": the order forms are cleared with the consultation and name their tabs again.
void Workstation::clearScreen()
{
    m_patients->clear();
    m_consultation->clear();
}

TRegAddFrm &Workstation::openRegistration()
{
    // The dialog is made once and reused. Closing it only hides it, since deletion on close is
    // switched off below; should it be destroyed otherwise, the QPointer turns null and the next
    // call builds it again together with its form.
    if (!m_registrationDialog) {
        m_registration = std::make_unique<records::RegistrationForm>(m_session);
        m_registrationDialog = new TRegAddFrm(m_session, *m_registration, m_main.get());
        m_registrationDialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // A new registration refreshes the visit list only if that window is open. The window is
        // tested first because m_visitList is created together with it and is still empty before
        // the first openVisitList().
        QObject::connect(m_registration.get(), &records::RegistrationForm::registered, m_main.get(), [this] {
            if (m_visitListWindow && m_visitListWindow->isVisible())
                m_visitList->listDay(m_visitList->today());
        });
        QObject::connect(m_registration.get(), &records::RegistrationForm::takeOverRequested, m_main.get(),
                         [this](const QString &outpatNum) { m_visit->takeOver(outpatNum); });
    }
    // Set on every call and not just at creation, so values left from an earlier use of the dialog
    // do not carry over.
    m_registrationDialog->FromType = 1;
    m_registrationDialog->uptTag = 0;
    m_registrationDialog->show();
    m_registrationDialog->raise();
    return *m_registrationDialog;
}

// Makes the window and its model on the first call and reuses them later. The size is worked out
// anew on each call from the main window's current height: at 700 the list becomes 620 high, and
// from 760 upwards it stays at 680.
TRegListFrm &Workstation::openVisitList()
{
    if (!m_visitListWindow) {
        m_visitList = std::make_unique<records::VisitList>(m_session);
        m_visitListWindow = new TRegListFrm(*m_visitList, m_main.get());
        m_visitListWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(m_visitList.get(), &records::VisitList::notice, m_main.get(), [](const QString &message) { ShowMessage(message); });
        QObject::connect(m_visitList.get(), &records::VisitList::takeOverRequested, m_main.get(), [this](const QString &outpatNum) {
            // Closes only after a successful takeover; otherwise the list stays open for another
            // choice.
            if (m_visit->takeOver(outpatNum))
                m_visitListWindow->close();
        });
        // The patient's records open with the visit taken over; the list stays.
        QObject::connect(m_visitList.get(), &records::VisitList::recordsRequested, m_main.get(), [this](const QString &outpatNum) {
            // The patient id is read from the session after the takeover succeeded, because only
            // the visit number comes with the signal.
            if (m_visit->takeOver(outpatNum))
                openRecords(m_session.patient().PatId);
        });
        QObject::connect(m_visitListWindow, &TRegListFrm::registrationRequested, m_main.get(), [this] { openRegistration(); });
    }
    // Over the right-hand side of the main window, below its top bar.
    m_visitListWindow->resize(1040, std::min(680, m_main->height() - 80));
    m_main->placeAtRightEdge(m_visitListWindow);
    m_visitListWindow->show();
    m_visitListWindow->raise();
    return *m_visitListWindow;
}

// One window serves all patients: each call passes the wanted patient to the existing window, so
// an open one switches over and no second one appears.
TPatMedFrm &Workstation::openRecords(qint64 patId)
{
    if (!m_recordsWindow) {
        m_records = std::make_unique<records::PatientRecords>(m_session);
        m_recordsWindow = new TPatMedFrm(*m_records, m_main.get());
        m_recordsWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(m_records.get(), &records::PatientRecords::notice, m_main.get(), [](const QString &message) { ShowMessage(message); });
        QObject::connect(m_records.get(), &records::PatientRecords::importRequested, m_main.get(),
                         [this](const QString &symIds, const QString &prContent) {
                             // The records stay open when the import does not succeed, so the user
                             // can choose again.
                             if (m_visit->importRecord(symIds, prContent))
                                 m_recordsWindow->close();
                         });
    }
    m_recordsWindow->show();
    m_recordsWindow->raise();
    m_recordsWindow->openPatient(patId, true);
    return *m_recordsWindow;
}

// The function menu in its order: item, caption, the rights of which the user
// needs one (none: everyone), what it opens (none: not available yet).
// "其他" takes the entries after it.
void Workstation::wireMenu()
{
    using M = FunctionMenu;
    // Shared by two entries, one at the top level and one under the submenu, and drops the
    // reference that openVisitList() returns.
    const auto visitList = [this] { openVisitList(); };
    m_main->functionMenu()->setEntries({
        M::item(QStringLiteral("nRegList"), QStringLiteral("就诊记录"), {}, visitList, QStringLiteral("诊疗/理疗")),
        M::separator(QStringLiteral("N17")),
        M::item(QStringLiteral("N11"), QStringLiteral("中药/针灸价格设置"), {rights::PriceMaintenance}, [this] { openPrices(); }),
        M::separator(QStringLiteral("N8")),
        M::item(QStringLiteral("N2"), QStringLiteral("修改密码"), {}, [this] { openPasswordChange(); }),
        M::separator(QStringLiteral("N5")),
        M::userLabel(QStringLiteral("nUser")),
        M::item(QStringLiteral("N1"), QStringLiteral("帮助"), {}, [this] { m_explanations->open(knowledgepages::HelpPage); }),
        M::submenu(QStringLiteral("N6"), QStringLiteral("其他")),
        M::item(QStringLiteral("N3"), QStringLiteral("医疗机构"), {}, [this] { openClinicInfo(); }),
        M::item(QStringLiteral("nUser1"), QStringLiteral("就诊记录"), {}, visitList),
        M::item(QStringLiteral("N9"), QStringLiteral("收费")),
        M::item(QStringLiteral("N12"), QStringLiteral("药房管理")),
        M::item(QStringLiteral("N7"), QStringLiteral("员工管理"), {rights::StaffManagement}, [this] { openStaff(); }),
        M::item(QStringLiteral("nReport"), QStringLiteral("报表"), {rights::DailyReport, rights::YearlyReport}, [this] { openReports(); }),
        M::item(QStringLiteral("nBackup"), QStringLiteral("备份数据"), {rights::StaffManagement}, [this] { backUp(); }),
        M::separator(QStringLiteral("N4")),
    });
}

TSetParamFrm &Workstation::openPrices()
{
    // The column widths are registered only when the window is created, as they belong to its
    // grid. If the window has been destroyed, the QPointer is null and both steps run again for
    // the new one.
    if (!m_prices) {
        m_prices = new TSetParamFrm(m_session, m_main.get());
        m_main->rememberColumnWidths(QStringLiteral("SetParamHerbLst"), m_prices->herbGrid());
    }
    m_prices->open();
    m_prices->show();
    m_prices->raise();
    return *m_prices;
}

TStaffFrm &Workstation::openStaff()
{
    if (!m_staff)
        m_staff = new TStaffFrm(m_session, m_main.get());
    // Called on every opening, not just the first.
    m_staff->open();
    m_staff->show();
    m_staff->raise();
    return *m_staff;
}

void Workstation::backUp()
{
    // Suggests a file in the application's root directory whose name carries the current day as
    // eight digits, so backups of different days get different names by default.
    const QString suggested = QDir(m_paths.rootDir()).filePath(
        QStringLiteral("cy-backup-%1.cybak").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString file = QFileDialog::getSaveFileName(m_main.get(), QStringLiteral("备份数据"), suggested,
                                                      QStringLiteral("备份文件 (*.cybak)"));
    // A cancelled dialog returns an empty name and nothing starts. The settings are read again
    // here, so the backup uses the central server configured now and not the one read at start.
    if (!file.isEmpty())
        (new BackupProgress(GatewayConfig::fromSettings(m_paths, AppSettings(m_paths)).central, file, m_main.get()))->begin();
}

TReportFrm &Workstation::openReports()
{
    if (!m_reports)
        m_reports = new TReportFrm(m_session, m_main.get());
    m_reports->show();
    m_reports->raise();
    m_reports->open();
    return *m_reports;
}

TDpInfoFrm &Workstation::openClinicInfo()
{
    if (!m_clinicInfo)
        m_clinicInfo = new TDpInfoFrm(m_session, m_main.get());
    // Placed again on each call, because the main window may have moved or changed size since the
    // last one.
    m_main->placeAtRightEdge(m_clinicInfo);
    m_clinicInfo->show();
    m_clinicInfo->raise();
    m_clinicInfo->loadClinic();
    return *m_clinicInfo;
}

// The user id is copied into the form when it is created, so this must not run before the login is
// complete. The typed password is instead fetched through the callback each time the form asks for
// it.
void Workstation::openPasswordChange()
{
    if (!m_passwordChange) {
        m_passwordChange = new TUptPwdFrm(
            m_db, m_cipher, [this] { return m_login->typedPassword(); }, m_session.login().UserId, m_main.get());
        // Hands the new password to the login window, the same object the callback above reads
        // from.
        QObject::connect(m_passwordChange, &TUptPwdFrm::passwordChanged, m_login.get(), &TLoginFrm::rememberChangedPassword);
    }
    m_main->placeAtRightEdge(m_passwordChange);
    m_passwordChange->show();
    m_passwordChange->raise();
}
