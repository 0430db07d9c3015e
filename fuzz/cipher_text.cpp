// The enciphered column decoder over any stored text: what deciphers is enciphered and
// deciphered again to the same text.
#include "FuzzInput.h"

#include "data/AppSettings.h"
#include "data/TextCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TextCipher cipher(AppSettings::DefaultCipherKey);
    const std::optional<QString> text = cipher.DeCrypt(fuzzText(data, size));
    // U+FFFD stands for bytes of no character, which cannot be enciphered back.
    if (text && !text->contains(QChar::ReplacementCharacter))
        fuzzCheck(cipher.DeCrypt(cipher.EnCrypt(*text)) == text, "decipher round trip");
    return 0;
}
