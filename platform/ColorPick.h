#pragma once

#include "core/color/ExColor.h"

#include <string>

namespace Platform {

// One pick through the desktop's own colour picker: the desktop shows its picker, the user clicks a
// pixel, and the colour comes back (no position, no other pixels).
class ColorPick {
public:
    virtual ~ColorPick() = default;

    struct Result {
        enum class Kind { Picked, Cancelled, Failed };
        Kind kind = Kind::Failed;
        ExColor::TColor color = 0;
        std::string error; // why it failed, for Failed: a sentence for the user
    };

    // Waits for the user's answer.
    virtual Result pick() = 0;
};

} // namespace Platform
