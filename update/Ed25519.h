#pragma once

#include <QByteArray>

namespace Update::Ed25519 {

// Ed25519 signatures through OpenSSL's libcrypto. Keys: the public key as its 32 raw bytes, the
// private key as a PEM (PKCS #8) text as OpenSSL writes it. Nothing here throws.

// True when `signature` (64 bytes) is a valid signature of `message` under `publicKey`.
bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

struct KeyPair
{
    QByteArray privateKeyPem;
    QByteArray publicKey;
};

// A new key pair; both parts empty when the library fails.
KeyPair generateKeyPair();

// The public half of a PEM private key; empty when it is not an Ed25519 key.
QByteArray publicKeyOf(const QByteArray &privateKeyPem);

// The 64-byte signature of `message`; empty when the key is not an Ed25519 private key.
QByteArray sign(const QByteArray &privateKeyPem, const QByteArray &message);

} // namespace Update::Ed25519
