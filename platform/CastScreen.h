#pragma once

#include "core/color/ExColor.h"
#include "core/util/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The screen as a desktop's screen cast shows it, for one command: opened before the desktop's colour picker
// takes the click, read after it, where the pointer was left.
class CastScreen {
public:
    virtual ~CastScreen() = default;

    // Starts the cast and waits for a frame and the pointer; false with the reason, a sentence for the user.
    virtual bool open(std::string& error) = 0;
    // Lets the frames and the pointer moves that the desktop still sends arrive, then gives where the pointer
    // is, on the virtual screen; nullopt when the desktop no longer shows it.
    virtual std::optional<Chromapick::Point> pointerAfterPick() = 0;
    // The virtual screen: all monitors.
    virtual Chromapick::Rect screenArea() = 0;
    // The pixels of `area` (on the virtual screen) row by row; nullopt when they cannot be read.
    virtual std::optional<std::vector<ExColor::TColor>> readArea(const Chromapick::Rect& area) = 0;
};

} // namespace Platform
