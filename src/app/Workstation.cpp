#include "app/Workstation.h"

#include "data/AppSettings.h"
#include "app/MessageService.h"
#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/TUptPwdFrm.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

Workstation::Workstation(const AppPaths &paths)
    : m_paths(paths)
    , m_cipher(AppSettings(paths).cipherKey())
    , m_db(GatewayConfig::fromSettings(paths, AppSettings(paths)), m_errors)
{
    checkLocalKnowledge();
    m_main = std::make_unique<TMainWinFrm>(m_paths, &m_db);
    m_login = std::make_unique<TLoginFrm>(m_db, m_cipher, m_paths, *m_main);
    wireStartupLoaders();
    wireMenu();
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
    TMainWinFrm &main = *m_main;
    const auto decipher = [this](const QString &text) { return m_cipher.DeCrypt(text); };
    main.setStartupLoaders({
        [this, &main, decipher] { return main.knowledge().GetAliases(m_db, main.SqlLiteTag(), decipher); },
        [this, &main] { return main.LstHerbPrice().GetHerbPriceList(m_db, main.login().ShopId, main.SqlLiteTag(), m_cipher); },
        [this, &main] { return main.knowledge().LoadData(m_db); },
    });
}

void Workstation::wireMenu()
{
    m_main->setMenuAction(QStringLiteral("N2"), [this] { openPasswordChange(); });
    m_main->setMenuAction(QStringLiteral("N1"), [this] {
        const QString site = AppSettings(m_paths).knowledgeSiteUrl();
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
            m_db, m_cipher, [this] { return m_login->typedPassword(); }, m_main->login().UserId, m_main.get());
    }
    m_main->placeAtRightEdge(m_passwordChange);
    m_passwordChange->show();
    m_passwordChange->raise();
}
