#pragma once

#include "widgets/FormLayout.h"

#include <span>

// The main window's controls as designed.
namespace MainFormLayout {

// The designed client area: 433 x 310 pixels.
inline constexpr int ClientWidth = 433;
inline constexpr int ClientHeight = 310;

std::span<const FormLayout::Control> Controls();

} // namespace MainFormLayout
