#pragma once

#include "core/capture/PickModeRules.h"
#include "platform/PickSession.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
namespace Platform {
class GlobalHotkey;
class ScreenSampler;
} // namespace Platform

// The pick mode, for precise work: it holds the pointer and the keyboard (nothing reaches another program)
// while the arrows move the pointer by a device pixel (Shift: ten), the wheel steps the zoom and Ctrl+wheel, "+"
// and "-" the averaged square; a left click, Enter or Space captures and ends the mode, Shift with them
// captures and stays, Escape or a right click ends it. The live view follows every step. Started from a menu
// item or from a hotkey of its own (none unless the settings file names one).
class PickMode : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> follow; // the live view samples at the pointer now
        std::function<void()> capture; // a capture at the pointer, as the capture hotkey makes it
        std::function<void(int steps)> stepZoom;
        std::function<void(int steps)> stepArea;
    };
    // The services outlive the mode; a refusal's box is modal to `window`, which owns the mode.
    PickMode(Platform::PickSession& session, Platform::ScreenSampler& screen, Platform::GlobalHotkey& hotkey,
        Actions actions, QWidget* window);
    // The grabs end with the mode.
    ~PickMode() override;

    // Asks for the grabs; a refusal shows a box saying who holds what, and the mode does not start.
    void start();
    // Ends the mode without a capture; nothing happens when it is off.
    void stop();
    // From start() until the mode ends.
    bool isActive() const { return m_active; }

    // The registration id of the mode's hotkey, apart from those the capture hotkey issues.
    static constexpr std::uint32_t HotkeyId = 0x70000000;
    // Registers the combination of `text` (as stored; empty or no key: none) as the mode's hotkey; false when
    // the desktop refused it. The old one goes first.
    bool startHotkey(const QString& text);
    void releaseHotkey();
    // Whether a press the platform reports under `id` is the mode's hotkey; the mode then starts.
    bool acceptHotkeyPress(std::uint32_t id);

Q_SIGNALS:
    // The mode started (its grabs are held) or ended.
    void activeChanged(bool active);

private:
    void pressed(const PickModeRules::Step& step);
    void refused(Platform::PickSession::Refusal refusal);
    void setActive(bool active);

    Platform::PickSession& m_session;
    Platform::ScreenSampler& m_screen;
    Platform::GlobalHotkey& m_hotkey;
    Actions m_actions;
    QWidget* m_window;
    bool m_active = false;
    bool m_hotkeyRegistered = false;
};
