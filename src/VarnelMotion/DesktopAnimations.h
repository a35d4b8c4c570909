#pragma once

#include <functional>
#include <memory>

using GSettings = struct _GSettings;

namespace hoardwell {

// GNOME's org.gnome.desktop.interface enable-animations, read in this process through GIO's
// GSettings. Its notices come through the main context that was the thread's default when it
// was opened, once enabled() has been read, and may repeat the value it already had.
class DesktopAnimations {
public:
    using Notice = std::function<void(bool enabled)>;

    // Nothing where no installed schema holds the key. An empty notice watches nothing.
    static std::unique_ptr<DesktopAnimations> open(Notice notice);
    ~DesktopAnimations();
    DesktopAnimations(const DesktopAnimations&) = delete;
    DesktopAnimations& operator=(const DesktopAnimations&) = delete;

    bool enabled() const;

private:
    DesktopAnimations(GSettings* settings, Notice notice);

    GSettings* settings_;
    Notice notice_;
};

}  // namespace hoardwell
