#pragma once

#include "kb/KbCompiler.h"

class DbConnection;
class TextCipher;

namespace kb {

// The demo clinic the program starts with: the template clinic (id 1) with its
// price lists, the published version and one account to log in with.
struct DemoClinic
{
    static inline const QString Phone = QStringLiteral("13800000000");
    static inline const QString Password = QStringLiteral("123456");
    static inline const QString ClinicName = QStringLiteral("澄砚示范中医馆");
    static inline const QString DoctorName = QStringLiteral("示范医师");
};

class DemoSeeder
{
public:
    DemoSeeder(const CompiledKb &compiled, const TextCipher &cipher);

    // Seeds the central server. Refuses a server that holds clinics other than
    // the template clinic, so that demo data never lands among real clinics.
    // Running it again refreshes the template price lists and the account.
    bool seed(DbConnection &central, const QString &version, QString *error) const;

private:
    const CompiledKb &m_compiled;
    const TextCipher &m_cipher;
};

} // namespace kb
