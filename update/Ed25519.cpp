/*
 * Implements Ed25519 key generation, signing and verification on OpenSSL's EVP interface. Every
 * OpenSSL object is held in a unique_ptr with a matching free function, so it is released on each
 * early return. sign and publicKeyOf both parse the PEM text through readPrivateKey, which turns
 * away keys of any other type. verify builds its key straight from the 32 raw bytes. Signing and
 * verifying use the one-shot EVP_DigestSign and EVP_DigestVerify calls with no separate digest,
 * which is how OpenSSL handles Ed25519.
 */
#include "Ed25519.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace Update::Ed25519 {

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

Pkey readPrivateKey(const QByteArray &pem)
{
    // The memory BIO reads `pem` in place without copying, so `pem` must outlive it, which it does
    // within this function.
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return {};
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // A valid PEM of another algorithm, such as RSA, is refused here rather than being signed
    // with.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    return key;
}

QByteArray rawPublicKey(EVP_PKEY *key)
{
    QByteArray raw(32, '\0');
    // In-out length: OpenSSL is given the 32-byte buffer's room and reports the bytes it wrote;
    // anything other than 32 counts as failure.
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(raw.data()), &length)
            != 1
        || length != 32)
        return {};
    return raw;
}

QByteArray privateKeyPem(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio
        || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO, so it is copied into the QByteArray before the BIO is freed on
    // return.
    return QByteArray(data, qsizetype(length));
}

} // namespace

bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    // Wrong sizes are refused before OpenSSL is called: 32 bytes for the key, 64 for the
    // signature.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey),
                                         size_t(publicKey.size())));
    MdCtx context(EVP_MD_CTX_new());
    if (!key || !context
        || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()),
                            bytes(message), size_t(message.size()))
           == 1;
}

KeyPair generateKeyPair()
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return {};
    KeyPair pair{privateKeyPem(key.get()), rawPublicKey(key.get())};
    // Both parts are dropped if either could not be extracted, so a caller never gets half a pair.
    if (pair.privateKeyPem.isEmpty() || pair.publicKey.isEmpty())
        return {};
    return pair;
}

QByteArray publicKeyOf(const QByteArray &privateKeyPem)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    return key ? rawPublicKey(key.get()) : QByteArray();
}

QByteArray sign(const QByteArray &privateKeyPem, const QByteArray &message)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    MdCtx context(EVP_MD_CTX_new());
    if (!key || !context
        || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // A failed call or a length other than 64 returns an empty array, never a partial signature.
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       bytes(message), size_t(message.size()))
            != 1
        || length != 64)
        return {};
    return signature;
}

} // namespace Update::Ed25519
