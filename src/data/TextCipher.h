#pragma once

#include <QString>

#include <memory>
#include <optional>

struct evp_cipher_ctx_st;

// The deterministic cipher of enciphered columns and the remembered password:
// AES-256-ECB over the code page 936 bytes of a text, zero-padded to whole
// blocks, written as upper-case hexadecimal. Equal texts give equal hexadecimal,
// which is what lets the program look rows up by an enciphered value.
//
// The key schedules are built once; an object is meant for one thread.
class TextCipher
{
public:
    // The key is the key text's code page 936 bytes, cut or zero-filled to 32.
    explicit TextCipher(const QString &keyText);
    ~TextCipher();
    TextCipher(TextCipher &&) noexcept;
    TextCipher &operator=(TextCipher &&) noexcept;

    QString EnCrypt(const QString &text) const;
    // Empty gives empty; text that is not hexadecimal whole blocks gives nullopt.
    // The deciphered text ends before its first zero byte.
    std::optional<QString> DeCrypt(const QString &hex) const;

private:
    struct ContextDeleter
    {
        void operator()(evp_cipher_ctx_st *context) const;
    };
    using Context = std::unique_ptr<evp_cipher_ctx_st, ContextDeleter>;

    static Context makeContext(const unsigned char *key, bool encrypt);
    static void run(evp_cipher_ctx_st *context, char *data, qsizetype size);

    Context m_encrypt;
    Context m_decrypt;
};
