#pragma once

#include "core/color/ExColor.h"
#include "platform/ColorPick.h"

namespace Platform {

// The 8-bit colour of the portal's (r, g, b) in 0..1, each rounded to the nearest step (clamped to the
// range): a desktop that sends k/255 as a double slightly below it still gives k.
ExColor::TColor colorFromPortal(double red, double green, double blue);

// A pick through the Screenshot portal's PickColor on the session bus ($DBUS_SESSION_BUS_ADDRESS).
class PortalColorPick : public ColorPick {
public:
    Result pick() override;
};

} // namespace Platform
