#pragma once

#include "core/util/Rect.h"

#include <string>
#include <string_view>

// The rules of the hotkey dialog that need no window: where it opens and what it tells the user when the
// desktop refuses the combination.
namespace HotkeyDialogRules {

// The dialog's designed client area, in pixels.
inline constexpr int ClientWidth = 155;
inline constexpr int ClientHeight = 113;

using Rect = Chromapick::Rect;

struct Position {
    int left;
    int top;
    friend bool operator==(const Position&, const Position&) = default;
};

// The top-left corner of a window of outer size `width` x `height` centred over `owner` (half the
// difference of the sizes, rounded toward zero), then moved the least distance that keeps it wholly
// inside `screen`, the usable area of the owner's screen; a window larger than the screen keeps its
// top-left corner on the screen. A modal dialog off the screen would lock the program up.
Position CentredOver(Rect owner, int width, int height, Rect screen);

// The warning when OK meets a combination that another program holds: names the refused combination, and
// the kept one as still in use when `keptInForce`, otherwise as not usable either.
std::string RefusedHotkeyWarning(std::string_view refusedText, std::string_view keptText, bool keptInForce);

} // namespace HotkeyDialogRules
