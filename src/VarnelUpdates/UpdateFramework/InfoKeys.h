#pragma once

namespace hoardwell::updates::infokeys {

// Entries of a host bundle's Info.plist that the update framework reads.
inline constexpr const char* publicKey = "VarnelUpdatesPublicKey";                      // base64 of a 32-byte Ed25519 key
inline constexpr const char* feedURL = "VarnelUpdatesFeedURL";                          // http or https address
inline constexpr const char* automaticChecks = "VarnelUpdatesEnableAutomaticChecks";    // Bool, default false
inline constexpr const char* automaticUpdates = "VarnelUpdatesAllowsAutomaticUpdates";  // Bool, default true
inline constexpr const char* requireSignedFeed = "VarnelUpdatesRequireSignedFeed";      // Bool, default false

}  // namespace hoardwell::updates::infokeys
