#pragma once

#include "platform/PointerPick.h"
#include "platform/X11PickGrab.h"
#include "platform/XcbBlockReader.h"
#include "platform/XcbConnection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// A pick on an X11 display, on a connection of its own: the pointer grabbed on the root with a crosshair cursor,
// the keyboard grabbed for the keys of PickModeRules (the arrows move the pointer, Enter and Space pick where it
// is, Escape cancels), and block reads of the root.
class X11PointerPick : public PointerPick {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11PointerPick(const std::string& displayName = std::string());
    ~X11PointerPick() override;

    X11PointerPick(const X11PointerPick&) = delete;
    X11PointerPick& operator=(const X11PointerPick&) = delete;

    // Retries the grabs for a second while another client holds one.
    Result pick() override;
    void waitForRelease() override;
    std::optional<Size> screenSize() override;
    std::optional<std::vector<ExColor::TColor>> readArea(const AreaAverage::PixelArea& area) override;

private:
    bool grab(std::string& error);

    XcbConnection m_display;
    std::unique_ptr<XcbBlockReader> m_reader; // null when the display could not be opened
    std::unique_ptr<X11PickGrab> m_grab; // null when the display could not be opened
};

} // namespace Platform
