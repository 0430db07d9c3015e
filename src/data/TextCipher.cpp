/*
 * Turns text into hexadecimal ciphertext and back, using two libcrypto contexts, one for each
 * direction, that the constructor builds from the same key bytes. EnCrypt encodes, pads, enciphers
 * in place and then writes digits; DeCrypt takes those steps backwards and drops the padding.
 * Malformed hexadecimal is an ordinary nullopt for the caller, whereas a refusal by libcrypto ends
 * the program through qFatal.
 */
#include "data/TextCipher.h"

#include "data/Gbk.h"

#include <QLoggingCategory>

#include <openssl/evp.h>

#include <array>

Q_LOGGING_CATEGORY(lcCipher, "cy.data.cipher", QtWarningMsg)

namespace {

constexpr qsizetype BlockSize = 16;
constexpr qsizetype KeySize = 32;

// Gives -1 for anything but a hexadecimal digit, which DeCrypt turns into nullopt; lower-case
// digits are accepted although EnCrypt writes upper-case ones.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

void TextCipher::ContextDeleter::operator()(evp_cipher_ctx_st *context) const
{
    EVP_CIPHER_CTX_free(context);
}

TextCipher::TextCipher(const QString &keyText)
{
    const QByteArray text = Gbk::encode(keyText);
    if (text.size() > KeySize)
        qCWarning(lcCipher) << "cipher key text longer than" << KeySize << "bytes; the rest is ignored";
    // Value-initialised to zeros, so a key text shorter than 32 bytes leaves the rest zero.
    std::array<unsigned char, KeySize> key{};
    std::copy_n(text.constData(), std::min(text.size(), KeySize), key.begin());
    m_encrypt = makeContext(key.data(), true);
    m_decrypt = makeContext(key.data(), false);
}

TextCipher::~TextCipher() = default;
TextCipher::TextCipher(TextCipher &&) noexcept = default;
TextCipher &TextCipher::operator=(TextCipher &&) noexcept = default;

TextCipher::Context TextCipher::makeContext(const unsigned char *key, bool encrypt)
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
        qFatal("cannot set up AES-256-ECB in libcrypto");
    // Blocks are zero-padded by the program; with padding off and whole blocks,
    // the context keeps no state between calls.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    return context;
}

void TextCipher::run(evp_cipher_ctx_st *context, char *data, qsizetype size)
{
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    int written = 0;
    // Input and output are the same buffer. With padding off, whole blocks give back as many bytes
    // as went in, so any other count is a failure.
    if (EVP_CipherUpdate(context, bytes, &written, bytes, int(size)) != 1 || written != size)
        qFatal("AES-256-ECB failed in libcrypto");
}

QString TextCipher::EnCrypt(const QString &text) const
{
    if (text.isEmpty())
        return {};
    QByteArray data = Gbk::encode(text);
    // The outer remainder keeps full blocks unpadded: 20 bytes get 12 zeros, 16 bytes get none.
    data.append((BlockSize - data.size() % BlockSize) % BlockSize, '\0');
    run(m_encrypt.get(), data.data(), data.size());

    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString hex(data.size() * 2, Qt::Uninitialized);
    QChar *out = hex.data();
    for (const char byte : std::as_const(data)) {
        // Unsigned, because a negative char shifted right would index before Digits.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(Digits[b >> 4]);
        *out++ = QChar(Digits[b & 0xF]);
    }
    return hex;
}

std::optional<QString> TextCipher::DeCrypt(const QString &hex) const
{
    if (hex.isEmpty())
        return QString();
    if (hex.size() % (BlockSize * 2) != 0)
        return std::nullopt;
    QByteArray data(hex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const int high = hexValue(hex[2 * i].unicode());
        const int low = hexValue(hex[2 * i + 1].unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        data[i] = char(high << 4 | low);
    }
    run(m_decrypt.get(), data.data(), data.size());
    // A text that filled its last block exactly has no zero byte, so all of the data is taken.
    const qsizetype end = data.indexOf('\0');
    return Gbk::decode(QByteArrayView(data).first(end < 0 ? data.size() : end));
}
