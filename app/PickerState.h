#pragma once

#include "app/IniFile.h"
#include "color/ExColor.h"
#include "history/ColorHistory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {
class ScreenSampler;
}
class PictureBox;

// The values that the sampler, the captures, the list, the notation selector and the online notice
// share. One instance for the whole process, touched only on the user-interface thread; all zero,
// empty or null until InitMainForm gives them their starting values.
struct PickerStateValues {
    static constexpr int HistoryCapacity = Chromapick::HistoryCapacity;
    static constexpr int SwatchCount = 9;

    Platform::ScreenSampler* ScreenDC = nullptr; // source of every screen read
    std::int32_t CurRed = 0; // components of the colour sampled last, 0..255
    std::int32_t CurGreen = 0;
    std::int32_t CurBlue = 0;
    std::int32_t SelectedEntry = 0; // list row whose text the value box shows (0 = newest)
    std::int32_t HotkeySwatch = 0; // swatch 1..9 that the live sampler paints
    std::int32_t DragSwatch = 0; // swatch 1..9 pressed last
    bool ZoomEnabled = false; // whether the magnifier is drawn
    std::int32_t ZoomRadius = 0; // half the side of the enlarged square: 21 (3x) or 7 (9x)
    // Slots 1..HistoryCapacity; index 0 is never used. Row r of the list keeps its colours in slot Count - r.
    std::array<ExColor::TColor, HistoryCapacity + 1> HistoryColors {};
    std::array<ExColor::TColor, HistoryCapacity + 1> HistoryTextColors {};
    // Swatches 1..9 (img1..img9); index 0 is never used.
    std::array<PictureBox*, SwatchCount + 1> Swatches {};
    std::uint32_t HotkeyAtom = 0; // registration id of the capture hotkey
    std::unique_ptr<Chromapick::IniFile> SettingsFile; // the settings file, held until the process ends
    bool UpdateCheckArmed = false; // true until the newer-version popup has been offered once
    std::string NoticeLink; // link taken from the online notice (UTF-8)
};

extern PickerStateValues PickerState;
