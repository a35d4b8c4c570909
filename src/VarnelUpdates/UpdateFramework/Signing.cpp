#include "VarnelUpdates/UpdateFramework/Signing.h"

#include <sodium.h>
#include <stdexcept>

#include "VarnelUpdates/UpdateFramework/Base64.h"

namespace hoardwell::updates {

namespace {

void initializeSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialized.");
}

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::optional<std::string> publicKeyFromBase64(std::string_view text) {
    auto key = decodeBase64(text);
    if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) return std::nullopt;
    return key;
}

SigningKeyPair makeSigningKeyPair() {
    initializeSodium();
    SigningKeyPair pair{std::string(crypto_sign_PUBLICKEYBYTES, '\0'), std::string(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

std::optional<std::string> signDetached(std::string_view message, std::string_view secretKey) {
    initializeSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(message), message.size(),
                         bytes(secretKey));
    return signature;
}

bool verifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey) {
    initializeSodium();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(message), message.size(), bytes(publicKey)) == 0;
}

}  // namespace hoardwell::updates
