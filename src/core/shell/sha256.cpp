#include "core/shell/sha256.h"

#include <openssl/evp.h>

#include <QCryptographicHash>

namespace {

// Fetched once: OpenSSL looks an algorithm up by name on every implicit fetch.
const EVP_MD *sha256()
{
    static EVP_MD *const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

QByteArray sha256Hex(QByteArrayView bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (const EVP_MD *md = sha256();
        md && EVP_Digest(bytes.data(), std::size_t(bytes.size()), digest, &size, md, nullptr) == 1 && size == 32) {
        return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
    }
    // A libcrypto without its default provider: slower, same result.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
