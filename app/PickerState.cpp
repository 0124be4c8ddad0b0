/*
 * Looks swatches up by their number and sets the two zoom fields together.
 */
#include "app/PickerState.h"

#include <cassert>

// Keeps a reference to the swatch array, so pointers filled in later are seen.
PickerState::PickerState(Platform::ScreenSampler& screen, const SwatchControls& swatches)
    : m_screen(screen)
    , m_swatches(swatches)
{
}

PictureBox* PickerState::Swatches(int n) const
{
    // Swatch 1 sits at index 0. Only debug builds check the range.
    assert(n >= 1 && n <= SwatchCount);
    return m_swatches[static_cast<std::size_t>(n - 1)];
}

void PickerState::setZoom(SamplerRules::Zoom zoom)
{
    ZoomEnabled = zoom.enabled;
    ZoomRadius = zoom.radius;
}
