#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Ed25519 signatures over release archives.
//
// Forms on disk and in the settings file:
// - private key: PEM (PKCS#8), as `openssl genpkey -algorithm ed25519` writes it;
// - public key text (settings UPDATE/PublicKey): base64 of the raw 32-byte key;
// - signature file: the raw 64-byte signature over the whole archive, so
//   `openssl pkeyutl -verify -rawin` checks it as well.
namespace signature {

struct KeyPair
{
    QByteArray privateKeyPem;
    QString publicKeyText;
};

std::optional<KeyPair> generateKeyPair(QString *error);

// Signs the bytes of a file with a PEM private key.
std::optional<QByteArray> signFile(const QByteArray &privateKeyPem, const QString &path, QString *error);

// True only when `signature` is a valid signature of the file's bytes by the
// key whose text is given; otherwise false with the reason.
bool verifyFile(const QString &publicKeyText, const QString &path, const QByteArray &signature, QString *error);

} // namespace signature
