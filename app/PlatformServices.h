#pragma once

namespace Platform {
class Clipboard;
class Clock;
class GlobalHotkey;
class PickSession;
class ProbeLoader;
class ScreenSampler;
class ShellOpener;
class WindowPainter;
class WindowPlacement;
} // namespace Platform
class NoticeSources;

// The system services a window uses, chosen once by the program (X11 and Qt) or by a test (fakes). They
// outlive every window that is given them.
struct PlatformServices {
    Platform::ScreenSampler& screen;
    Platform::ProbeLoader& probeLoader;
    Platform::GlobalHotkey& hotkey;
    Platform::ShellOpener& shell;
    Platform::Clipboard& clipboard;
    Platform::WindowPainter& painter;
    Platform::Clock& clock; // the timers of the windows
    Platform::WindowPlacement& placement;
    Platform::PickSession& pickSession; // the pick mode's grabs
    NoticeSources& notices; // the online notice's page loads
};
