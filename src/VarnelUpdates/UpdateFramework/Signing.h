#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hoardwell::updates {

// Ed25519 through libsodium. Keys and signatures travel as standard base64 text.
struct SigningKeyPair {
    std::string publicKey;  // 32 bytes
    std::string secretKey;  // 64 bytes
};

// The 32-byte public key in a base64 text, or nothing when the text is not strict
// base64 or decodes to another length.
std::optional<std::string> publicKeyFromBase64(std::string_view text);

SigningKeyPair makeSigningKeyPair();
// Nothing when the secret key does not have 64 bytes.
std::optional<std::string> signDetached(std::string_view message, std::string_view secretKey);
bool verifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey);

}  // namespace hoardwell::updates
