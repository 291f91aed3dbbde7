#include "platform/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace kv::platform {

namespace {

constexpr char kPrefix[] = "$argon2id$";

// The library must be set up once before use; sodium_init is safe to call from any thread
// and again after it succeeded.
void ready() {
    if (sodium_init() < 0)
        throw std::runtime_error("Parola kütüphanesi başlatılamadı");
}

}  // namespace

bool isPasswordHash(const QString& text) {
    return text.startsWith(QLatin1String(kPrefix)) && text.size() < crypto_pwhash_STRBYTES;
}

QString hashPassword(const QString& password) {
    ready();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits: about a tenth of a second and 64 MiB on a desktop, the cost the
    // library recommends for a sign-in.
    if (crypto_pwhash_str_alg(
            out, p.constData(), qulonglong(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Parola özeti hesaplanamadı (bellek yetersiz)");
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString& hash, const QString& password) {
    if (!isPasswordHash(hash))
        return false;
    ready();
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), qulonglong(p.size())) == 0;
}

}  // namespace kv::platform
