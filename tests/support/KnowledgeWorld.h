#pragma once

#include "data/TextCipher.h"
#include "kb/KbModel.h"
#include "session/ClinicSession.h"
#include "support/ScratchServer.h"

#include <memory>

namespace testsupport {

// A scratch server of one kind holding the knowledge base built from kb/ (the
// local knowledge file and the catalog), and a clinic session over it with the
// alias list and the syndrome table loaded, logged in to clinic 1 as user 1.
class KnowledgeWorld
{
public:
    explicit KnowledgeWorld(const QString &kind);
    ~KnowledgeWorld();

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Seeds the demo clinic's price lists (clinic 1, built from kb/shop and the
    // herbs) and loads the session's price catalogue and herb safety rules.
    bool seedClinic();

    ScratchServer &server() { return m_server; }
    ClinicSession &session() { return *m_session; }
    const TextCipher &cipher() const { return m_cipher; }
    // The key text of that cipher, as a settings file would name it.
    static QString cipherKey();
    // The installation's settings file as the programs read it: the scratch
    // server, the knowledge from cy.db and that cipher key. Empty when it cannot be written.
    QString installationSettings();
    // The readable sources the databases were built from.
    const kb::KbModel &model() const;
    // The id of a finding, syndrome or formula by its standard name; empty when none.
    QString findingId(const QString &name) const;
    QString syndromeId(const QString &name) const;
    QString herbId(const QString &name) const;

private:
    ScratchServer m_server;
    TextCipher m_cipher;
    std::unique_ptr<ClinicSession> m_session;
    QString m_error;
};

} // namespace testsupport

// Declares a KnowledgeWorld for the current global row ("server"), skipping PostgreSQL when no server is named.
#define CY_KNOWLEDGE_WORLD(var)                                                             \
    QFETCH_GLOBAL(QString, server);                                                         \
    if (server == QLatin1String("postgres") && !testsupport::postgresAvailable())           \
        QSKIP("no PostgreSQL server for tests (CY_TEST_PG is not set)");                    \
    testsupport::KnowledgeWorld var(server);                                                \
    QVERIFY2(var.isValid(), qPrintable(var.error()))
