#pragma once

#include "core/capture/SamplerRules.h"

#include <cstdint>
#include <string>

// How a colour is captured: by the global hotkey (live sampling runs) or by dragging a swatch.
enum class CaptureMethod { Hotkey, Drag };

// The plain values that the sampler, the captures and the online notice share, zero or empty until the
// set-up gives them their starting values.
struct PickerValues {
    // ZoomEnabled and ZoomRadius as one setting.
    SamplerRules::Zoom zoom() const { return { ZoomEnabled, ZoomRadius }; }
    void setZoom(SamplerRules::Zoom zoom)
    {
        ZoomEnabled = zoom.enabled;
        ZoomRadius = zoom.radius;
    }

    // The values a set-up starts with: swatch 1 for the live view and the drags, the default zoom, and the
    // newer-version popup still to be offered.
    void setStartingValues()
    {
        HotkeySwatch = 1;
        DragSwatch = 1;
        setZoom(SamplerRules::DefaultZoom);
        AverageSide = 1;
        UpdateCheckArmed = true;
    }

    std::int32_t CurRed = 0; // components of the colour sampled last, 0..255
    std::int32_t CurGreen = 0;
    std::int32_t CurBlue = 0;
    std::int32_t HotkeySwatch = 0; // swatch 1..9 that the live sampler paints
    std::int32_t DragSwatch = 0; // swatch 1..9 pressed last
    bool ZoomEnabled = false; // whether the magnifier is drawn
    std::int32_t ZoomRadius = 0; // half the side of the enlarged square: 21 (3x) or 7 (9x)
    std::int32_t AverageSide = 1; // side of the square whose mean a sample takes, odd; 1: the pointer's pixel
    bool UpdateCheckArmed = false; // true until the newer-version popup has been offered once
    std::string NoticeLink; // link taken from the online notice (UTF-8)
};
