/*
 * Creates Ed25519 key pairs, signs files and verifies signatures through OpenSSL. Signing and
 * verifying share one pattern: load the key, map the whole file, then make a single one-shot call
 * over the mapped bytes. OpenSSL objects sit in unique_ptr aliases, so an early return frees them.
 * Failures are reported through the error string, together with an empty optional or false.
 */
#include "updater/ReleaseSignature.h"

#include "updater/Release.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace signature {
namespace {

constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;

// These deleters let unique_ptr call the matching OpenSSL free function; unique_ptr skips them for
// a null pointer.
struct PKeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// The whole file mapped into memory: Ed25519 signs the message in one pass,
// and mapping spares a copy of a large archive.
class MappedFile
{
public:
    explicit MappedFile(const QString &path) : m_file(path) {}

    // Must succeed before data() is used. A file of zero bytes cannot be mapped, so it succeeds
    // without a mapping.
    bool open(QString *error)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return release::fail(error, QStringLiteral("无法读取 %1：%2").arg(m_file.fileName(), m_file.errorString()));
        if (m_file.size() == 0)
            return true;
        m_data = m_file.map(0, m_file.size());
        if (!m_data)
            return release::fail(error, QStringLiteral("无法读取 %1：%2").arg(m_file.fileName(), m_file.errorString()));
        return true;
    }
    // For an empty file this points at a static byte while size() is 0, so OpenSSL gets a valid
    // pointer and reads nothing from it. The pointer is good only while this object lives, since
    // the mapping ends with m_file.
    const unsigned char *data() const
    {
        static const unsigned char empty = 0;
        return m_data ? m_data : &empty;
    }
    size_t size() const { return size_t(m_file.size()); }

private:
    QFile m_file;
    uchar *m_data = nullptr;
};

} // namespace

std::optional<KeyPair> generateKeyPair(QString *error)
{
    const PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        release::fail(error, QStringLiteral("无法生成密钥"));
        return std::nullopt;
    }
    char *pem = nullptr;
    // pem points into the BIO's own buffer, which has no terminating zero. The length must go with
    // it, and the bytes must be copied before bio is freed.
    const long pemSize = BIO_get_mem_data(bio.get(), &pem);
    unsigned char raw[PublicKeyBytes];
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    size_t rawSize = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key.get(), raw, &rawSize) != 1) {
        release::fail(error, QStringLiteral("无法读取公钥"));
        return std::nullopt;
    }
    // QByteArray copies the PEM bytes here, while bio is still alive. The 32 raw key bytes become
    // 44 base64 characters.
    return KeyPair{QByteArray(pem, int(pemSize)),
                   QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), int(rawSize)).toBase64())};
}

std::optional<QByteArray> signFile(const QByteArray &privateKeyPem, const QString &path, QString *error)
{
    const Bio bio(BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size())));
    const PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A PEM block can hold other kinds of key, such as RSA, so the type is checked as well as the
    // parsing. A failed BIO also ends here, as a null key.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        release::fail(error, QStringLiteral("私钥不是 PEM 格式的 Ed25519 私钥"));
        return std::nullopt;
    }
    MappedFile file(path);
    if (!file.open(error))
        return std::nullopt;
    const MdCtx ctx(EVP_MD_CTX_new());
    QByteArray signature(SignatureBytes, '\0');
    size_t size = size_t(signature.size());
    // The digest argument stays null because Ed25519 does its own hashing; OpenSSL supports it
    // only through the one-shot call, not through piecewise updates.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size, file.data(), file.size()) != 1) {
        release::fail(error, QStringLiteral("签名失败"));
        return std::nullopt;
    }
    signature.resize(qsizetype(size));
    return signature;
}

// Checks the key text and the signature length before touching the file, so a wrong setting is
// reported as such and not as a bad archive.
bool verifyFile(const QString &publicKeyText, const QString &path, const QByteArray &signature, QString *error)
{
    // Strict decoding: a character outside the base64 alphabet fails the whole text instead of
    // being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyText.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (publicKeyText.trimmed().isEmpty())
        return release::fail(error, QStringLiteral("未设置更新公钥（UPDATE/PublicKey），不能验证更新包"));
    // Text can be valid base64 and still have the wrong length: one that decodes to 31 bytes is
    // refused here.
    if (!decoded || decoded.decoded.size() != PublicKeyBytes)
        return release::fail(error, QStringLiteral("更新公钥（UPDATE/PublicKey）格式不对，应为32字节密钥的base64文本"));
    if (signature.size() != SignatureBytes)
        return release::fail(error, QStringLiteral("更新包签名无效"));
    const PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char *>(decoded.decoded.constData()), PublicKeyBytes));
    if (!key)
        return release::fail(error, QStringLiteral("更新公钥（UPDATE/PublicKey）无效"));
    MappedFile file(path);
    if (!file.open(error))
        return false;
    const MdCtx ctx(EVP_MD_CTX_new());
    // EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative value for
    // other errors. Comparing with 1 rejects both kinds of failure, where a plain truth test would
    // accept a negative result.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()),
                            file.data(), file.size()) != 1)
        return release::fail(error, QStringLiteral("更新包签名无效"));
    return true;
}

} // namespace signature
