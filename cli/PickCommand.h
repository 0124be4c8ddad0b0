#pragma once

#include "cli/CliStreams.h"
#include "platform/CastScreen.h"
#include "platform/ClipboardOwner.h"
#include "platform/ColorPick.h"
#include "platform/PointerPick.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace CliCommands {

// Beyond the statuses of every command: the pick could not happen (no X11 display, the pointer or keyboard held
// by another client, the screen unreadable) or the clipboard could not be had.
inline constexpr int ExitUnavailable = 3;

// What a pick works with; each call opens the service afresh, on a display connection of its own.
struct PickServices {
    std::function<std::unique_ptr<Platform::PointerPick>()> openPointerPick;
    std::function<std::unique_ptr<Platform::ClipboardOwner>()> openClipboardOwner;
    // Set under Wayland, where an X11 pick sees nothing of native windows: the desktop's own colour picker
    // takes the place of the pointer pick.
    std::function<std::unique_ptr<Platform::ColorPick>()> openColorPick;
    // Set under Wayland for --average: the desktop's screen cast, whose pixels are read where the pointer was
    // left by the desktop's picker.
    std::function<std::unique_ptr<Platform::CastScreen>()> openCastScreen;
};

// The X11 pick and clipboard of the display named by $DISPLAY.
PickServices x11PickServices();

// x11PickServices(), with the portal's colour picker when the session is a Wayland one.
PickServices sessionPickServices();

// chromapick-cli pick: the colour of the pixel that the user clicks, on standard output; see PickHelp.
// 0 picked, 1 cancelled, 2 bad usage, ExitUnavailable.
int PickCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err,
    const PickServices& services);
int PickCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err);

} // namespace CliCommands
