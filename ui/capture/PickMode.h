#pragma once

#include "core/capture/PickModeRules.h"
#include "platform/PickSession.h"

#include <QObject>

#include <functional>

class QWidget;
namespace Platform {
class ScreenSampler;
}

// The pick mode, for precise work: it holds the pointer and the keyboard (nothing reaches another program)
// while the arrows move the pointer by a device pixel (Shift: ten), the wheel steps the zoom and Ctrl+wheel, "+"
// and "-" the averaged square; a left click, Enter or Space captures and ends the mode, Shift with them
// captures and stays, Escape or a right click ends it. The live view follows every step. Started from a menu
// item or from a hotkey of its own (PickModeHotkey).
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
    PickMode(Platform::PickSession& session, Platform::ScreenSampler& screen, Actions actions, QWidget* window);
    // The grabs end with the mode.
    ~PickMode() override;

    // Asks for the grabs; a refusal shows a box saying who holds what, and the mode does not start.
    void start();
    // Ends the mode without a capture; nothing happens when it is off.
    void stop();
    // From start() until the mode ends.
    bool isActive() const { return m_active; }

Q_SIGNALS:
    // The mode started (its grabs are held) or ended.
    void activeChanged(bool active);

private:
    void pressed(const PickModeRules::Step& step);
    void refused(Platform::PickSession::Refusal refusal);
    void setActive(bool active);

    Platform::PickSession& m_session;
    Platform::ScreenSampler& m_screen;
    Actions m_actions;
    QWidget* m_window;
    bool m_active = false;
};
