#include "app/Workstation.h"

#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/TUptPwdFrm.h"
#include "consult/ConsultationPresenter.h"
#include "consult/ui/TAiMainFrm.h"
#include "consult/ui/TSynFrm.h"
#include "data/AppSettings.h"
#include "widgets/MessageService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

Workstation::Workstation(const AppPaths &paths)
    : m_paths(paths)
    , m_cipher(AppSettings(paths).cipherKey())
    , m_db(GatewayConfig::fromSettings(paths, AppSettings(paths)), m_errors)
    , m_session(paths, m_db, m_cipher)
{
    checkLocalKnowledge();
    m_main = std::make_unique<TMainWinFrm>(m_session);
    m_login = std::make_unique<TLoginFrm>(m_session, *m_main);
    wireStartupLoaders();
    wireMenu();
    wireConsultation();
}

Workstation::~Workstation() = default;

void Workstation::start()
{
    m_login->setWindowModality(Qt::ApplicationModal);
    m_login->show();
}

// The Access form of the knowledge is needed only when the settings choose it.
void Workstation::checkLocalKnowledge()
{
    if (AppSettings(m_paths).sqlLiteTag() != 1 && !QFileInfo::exists(m_paths.localAccessFile()))
        ShowMessage(QStringLiteral("缺少loc.mdb文件，请与服务商联系"));
}

void Workstation::wireStartupLoaders()
{
    ClinicSession &s = m_session;
    const auto decipher = [this](const QString &text) { return m_cipher.DeCrypt(text); };
    m_main->setStartupLoaders({
        [&s, decipher] { return s.knowledge().GetAliases(s.db(), s.sqlLiteTag(), decipher); },
        [&s] { return s.prices().GetHerbPriceList(s.db(), s.login().ShopId, s.sqlLiteTag(), s.cipher()); },
        [&s] { return s.knowledge().LoadData(s.db()); },
    });
}

// The consultation screen and its result panel, docked when the main window first shows.
void Workstation::wireConsultation()
{
    m_consultation = std::make_unique<ConsultationPresenter>(m_session);
    m_main->addWorkAreaBuilder([this](TMainWinFrm &main) {
        main.dockConsultation(new TAiMainFrm(m_session, *m_consultation));
        main.dockSyndromePanel(new TSynFrm(m_session, *m_consultation));
    });
}

void Workstation::wireMenu()
{
    m_main->setMenuAction(QStringLiteral("N2"), [this] { openPasswordChange(); });
    m_main->setMenuAction(QStringLiteral("N1"), [this] {
        const QString site = m_session.settings().knowledgeSiteUrl();
        if (site.isEmpty())
            ShowMessage(TMainWinFrm::NotAvailableText);
        else
            QDesktopServices::openUrl(QUrl(site + QStringLiteral("/help_ai.html")));
    });
}

void Workstation::openPasswordChange()
{
    if (!m_passwordChange) {
        m_passwordChange = new TUptPwdFrm(
            m_db, m_cipher, [this] { return m_login->typedPassword(); }, m_session.login().UserId, m_main.get());
    }
    m_main->placeAtRightEdge(m_passwordChange);
    m_passwordChange->show();
    m_passwordChange->raise();
}
