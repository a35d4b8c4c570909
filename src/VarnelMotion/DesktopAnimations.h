#pragma once

#include <functional>
#include <memory>

using GSettings = struct _GSettings;

namespace hoardwell {

struct GioLibrary;

// GNOME's org.gnome.desktop.interface enable-animations, read in this process through GIO's
// GSettings, which is loaded at the first open.
class DesktopAnimations {
public:
    using Notice = std::function<void(bool enabled)>;

    // Nothing where GIO or an installed schema holding the key is missing. Any thread may open
    // it: its notices come through the main context that was that thread's default then, which
    // for a thread that set none is the process's, run by the application's thread.
    static std::unique_ptr<DesktopAnimations> open();
    ~DesktopAnimations();
    DesktopAnimations(const DesktopAnimations&) = delete;
    DesktopAnimations& operator=(const DesktopAnimations&) = delete;

    bool enabled() const;
    // Switches from now on, once enabled() has been read; a notice may repeat the value it
    // already had. Call once.
    void follow(Notice notice);

private:
    DesktopAnimations(const GioLibrary& gio, GSettings* settings);

    const GioLibrary& gio_;
    GSettings* settings_;
    Notice notice_;
};

}  // namespace hoardwell
