/*
 * Builds a complete test installation: the knowledge sources are compiled once, written into each
 * new scratch server, and opened through a logged-in session. The constructor stops at the first
 * failure and leaves the reason in m_error, so isValid() has to be checked before session() is
 * used, as the session may not have been created. seedClinic() and installationSettings() build on
 * a valid world, and the lookups by name read the same cached model the databases came from.
 */
#include "support/KnowledgeWorld.h"

#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/IniFile.h"
#include "kb/DemoSeeder.h"
#include "kb/KbBuilder.h"
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"

namespace testsupport {

namespace {

// One key serves both the compiled databases and each world's cipher. If the two differed, the
// names read back from the databases could not be deciphered.
const QString CipherKey = QStringLiteral("knowledge world key");

struct Compiled
{
    kb::KbModel model;
    kb::CompiledKb databases;
    QString error;
};

// The sources are read and compiled once per test program.
const Compiled &compiled()
{
    // The static is initialised on the first call, and its outcome is kept: if the sources have
    // problems, each later world in the program gets the same error without reading them again.
    static const Compiled c = [] {
        Compiled out;
        kb::Problems problems;
        out.model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        out.databases = kb::compileKb(out.model, TextCipher(CipherKey), problems);
        // Reading and compiling add to the same list, so this one check covers both steps.
        if (!problems.isEmpty())
            out.error = QStringLiteral("the knowledge sources have problems");
        return out;
    }();
    return c;
}

} // namespace

KnowledgeWorld::KnowledgeWorld(const QString &kind)
    : m_server(kind)
    , m_cipher(CipherKey)
{
    if (!m_server.isValid()) {
        m_error = m_server.error();
        return;
    }
    const Compiled &c = compiled();
    if (!c.error.isEmpty()) {
        m_error = c.error;
        return;
    }
    const kb::KbBuilder builder(c.databases);
    auto central = m_server.connect();
    // The local file is built first, and the catalog is not attempted when that fails. Either way
    // m_error already holds the reason.
    if (!builder.buildLocal(m_server.paths().localSqliteFile(), &m_error) || !builder.buildCatalog(*central, &m_error))
        return;

    m_session = std::make_unique<ClinicSession>(m_server.paths(), m_server.gateway(), m_cipher);
    m_session->setSqlLiteTag(1);
    m_session->setWebSql(true);
    LoginState login;
    login.ShopId = QStringLiteral("1");
    login.ShopName = QStringLiteral("澄砚堂");
    login.UserId = QStringLiteral("1");
    login.UserName = QStringLiteral("张医生");
    login.type = 1;
    m_session->setLogin(login);
    KnowledgeBase &knowledge = m_session->knowledge();
    const auto decipher = [this](const QString &text) { return m_cipher.DeCrypt(text); };
    // The alias names are stored enciphered, so GetAliases is given the function to read them.
    // LoadData is skipped when the aliases fail, and the gateway's recorded messages supply the
    // detail.
    if (!knowledge.GetAliases(m_session->db(), 1, decipher) || !knowledge.LoadData(m_session->db()))
        m_error = QStringLiteral("the knowledge did not load: %1").arg(m_server.errors().messages().join(u'\n'));
}

KnowledgeWorld::~KnowledgeWorld() = default;

QString KnowledgeWorld::cipherKey() { return CipherKey; }

bool KnowledgeWorld::seedClinic()
{
    auto central = m_server.connect();
    if (!kb::DemoSeeder(compiled().databases, m_cipher).seed(*central, QStringLiteral("1.0"), &m_error))
        return false;
    central->close();
    // The session was created before the price lists were seeded, so it must load them again to
    // see them.
    if (!m_session->reloadPrices()) {
        m_error = QStringLiteral("the price catalogue did not load: %1").arg(m_server.errors().messages().join(u'\n'));
        return false;
    }
    return true;
}

QString KnowledgeWorld::installationSettings()
{
    const QString ini = m_server.paths().settingsFile();
    IniFile file(ini);
    // The writes are chained: the first that fails skips the rest and the answer is empty, though
    // the file may by then hold some of the settings.
    const bool written = AppSettings(ini).setServer(m_server.config())
        && file.writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"))
        && file.writeString(QStringLiteral("CIPHER"), QStringLiteral("Key"), cipherKey());
    return written ? ini : QString();
}

const kb::KbModel &KnowledgeWorld::model() const
{
    return compiled().model;
}

QString KnowledgeWorld::findingId(const QString &name) const
{
    // The first finding with exactly this name wins, and its numeric id is returned as decimal
    // text.
    for (const kb::Finding &f : model().findings) {
        if (f.name == name)
            return QString::number(f.id);
    }
    return {};
}

QString KnowledgeWorld::herbId(const QString &name) const
{
    for (const kb::Herb &h : model().herbs) {
        if (h.name == name)
            return QString::number(h.id);
    }
    return {};
}

QString KnowledgeWorld::syndromeId(const QString &name) const
{
    for (const kb::Syndrome &s : model().syndromes) {
        if (s.name == name)
            return QString::number(s.id);
    }
    return {};
}

} // namespace testsupport
