#pragma once

#include "data/TextCipher.h"
#include "support/ScratchServer.h"

namespace testsupport {

// An embedded scratch server filled with generated knowledge for benchmarks:
// random syndromes in the catalog (over 3,000 finding codes) and findings in
// the local knowledge file (ids 0 to aliases / 2, two names each, every one
// able to be the primary finding), names enciphered with cipher().
class GeneratedKnowledge
{
public:
    GeneratedKnowledge(int syndromes, int aliases);

    ScratchServer &server() { return m_server; }
    const TextCipher &cipher() const { return m_cipher; }

private:
    ScratchServer m_server{QStringLiteral("sqlite")};
    TextCipher m_cipher;
};

} // namespace testsupport
