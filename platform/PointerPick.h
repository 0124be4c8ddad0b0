#pragma once

#include "core/color/AreaAverage.h"
#include "core/color/ExColor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// One pick on a screen: the pointer grabbed with a crosshair cursor until a click chooses a pixel, and the
// pixels of that screen. The grabs end when the object goes.
class PointerPick {
public:
    virtual ~PointerPick() = default;

    struct Result {
        enum class Kind { Picked, Cancelled, Failed };
        Kind kind = Kind::Failed;
        int x = 0; // screen coordinates of the click, in device pixels
        int y = 0;
        std::uint32_t time = 0; // the display server's time of the click
        std::string error; // why it failed, for Failed: a sentence for the user
    };

    // Grabs and waits: a left click picks its point, Enter or Space the pointer's, the arrow keys move the
    // pointer by a pixel (Shift: ten), Escape or a right click cancels. Failed when the display
    // cannot be opened or another client holds the pointer or the keyboard. The grabs stay until
    // waitForRelease() or the end of the object.
    virtual Result pick() = 0;

    // Waits for the picking button to come up, so that no other client sees half a click, and ends the grabs.
    virtual void waitForRelease() = 0;

    // The screen's size in device pixels, as it is now; nullopt when it cannot be read.
    struct Size {
        int width = 0;
        int height = 0;
    };
    virtual std::optional<Size> screenSize() = 0;

    // The pixels of `area`, which lies on the screen, row by row; nullopt when they cannot be read.
    virtual std::optional<std::vector<ExColor::TColor>> readArea(const AreaAverage::PixelArea& area) = 0;
};

} // namespace Platform
