#pragma once

#include "core/capture/SamplerRules.h"
#include "core/color/ExColor.h"
#include "core/history/ColorHistory.h"
#include "core/settings/IniFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {
class ScreenSampler;
}
class PictureBox;

// The values that the sampler, the captures, the list, the notation selector and the online notice
// share. The main window owns the one instance and hands it to whoever needs it; everything is touched
// on the user-interface thread only. The plain fields are zero, empty or null until InitMainForm gives
// them their starting values. What another object owns is reached through it, never copied: the screen
// (ScreenDC), the nine swatch controls (Swatches) and the captured list with its slots and selection
// (the list model).
class PickerState {
public:
    static constexpr int HistoryCapacity = Chromapick::HistoryCapacity;
    static constexpr int SwatchCount = SamplerRules::SwatchCount;
    // img1..img9, owned by the main window's client area.
    using SwatchControls = std::array<PictureBox*, SwatchCount>;

    // Both outlive the state.
    PickerState(Platform::ScreenSampler& screen, const SwatchControls& swatches);
    PickerState(const PickerState&) = delete;
    PickerState& operator=(const PickerState&) = delete;

    // Source of every screen read.
    Platform::ScreenSampler& ScreenDC() const { return m_screen; }
    // Swatch n, 1..9.
    PictureBox* Swatches(int n) const;

    // The captured colour list: the one owner of its entries, their slots and SelectedEntry.
    Chromapick::ColorHistory& CapturedColors() { return m_capturedColors; }
    const Chromapick::ColorHistory& CapturedColors() const { return m_capturedColors; }
    // Slot 1..HistoryCapacity of the list; row r keeps its colours in slot count - r.
    ExColor::TColor HistoryColors(int slot) const { return m_capturedColors.HistoryColors(slot); }
    ExColor::TColor HistoryTextColors(int slot) const { return m_capturedColors.HistoryTextColors(slot); }
    // The list row whose text the value box shows (0 = newest).
    int SelectedEntry() const { return m_capturedColors.SelectedEntry(); }

    // ZoomEnabled and ZoomRadius as one setting.
    SamplerRules::Zoom zoom() const { return { ZoomEnabled, ZoomRadius }; }
    void setZoom(SamplerRules::Zoom zoom);

    std::int32_t CurRed = 0; // components of the colour sampled last, 0..255
    std::int32_t CurGreen = 0;
    std::int32_t CurBlue = 0;
    std::int32_t HotkeySwatch = 0; // swatch 1..9 that the live sampler paints
    std::int32_t DragSwatch = 0; // swatch 1..9 pressed last
    bool ZoomEnabled = false; // whether the magnifier is drawn
    std::int32_t ZoomRadius = 0; // half the side of the enlarged square: 21 (3x) or 7 (9x)
    std::uint32_t HotkeyAtom = 0; // registration id of the capture hotkey; 0 while none is registered
    std::unique_ptr<Chromapick::IniFile> SettingsFile; // the settings file, held until the window goes
    bool UpdateCheckArmed = false; // true until the newer-version popup has been offered once
    std::string NoticeLink; // link taken from the online notice (UTF-8)

private:
    Platform::ScreenSampler& m_screen;
    const SwatchControls& m_swatches;
    Chromapick::ColorHistory m_capturedColors;
};
