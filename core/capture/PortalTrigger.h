#pragma once

#include <cstdint>
#include <string>

// A combination as the desktop portal's shortcuts name it, for its preferred trigger.
namespace PortalTrigger {

// "CTRL+ALT+C", "SHIFT+F5", "ALT+Prior": the modifiers (ShortCut::ModControl, ModAlt, ModShift) as CTRL,
// ALT, SHIFT, then the keysym name of the key that carries the virtual-key code (letters in upper case).
// Empty when the code names no key of the table or its keysym has no name here.
std::string Text(unsigned modifiers, std::uint16_t virtualKey);

} // namespace PortalTrigger
