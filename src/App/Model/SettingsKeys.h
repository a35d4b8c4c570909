/*
 * Each constant is the key text handed to the settings store's reads and writes, so renaming one
 * leaves any value already stored under the old name unread by this program.
 */
#pragma once

// The keys of the stored settings.
namespace hoardwell::SettingsKey {

inline constexpr const char* savedVariablesFolder = "savedVariablesFolder";
inline constexpr const char* region = "region";
inline constexpr const char* pinnedSet = "pinnedSet";
inline constexpr const char* raidDate = "raidDate";
inline constexpr const char* raidDateCleared = "raidDateCleared";
inline constexpr const char* overrides = "overrides";
inline constexpr const char* showMenuBarExtra = "showMenuBarExtra";
inline constexpr const char* faction = "faction";
inline constexpr const char* detectedHouse = "detectedHouse";

}  // namespace hoardwell::SettingsKey
