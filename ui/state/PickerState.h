#pragma once

#include "core/history/ColorHistory.h"
#include "core/program/PickerValues.h"
#include "core/settings/IniFile.h"
#include "ui/capture/CaptureHotkey.h"
#include "ui/capture/PickModeHotkey.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace Platform {
class GlobalHotkey;
class ScreenSampler;
} // namespace Platform
class PictureBox;

// What the sampler, the captures, the list, the notation selector, the dialogs and the online notice
// share: the one owner of the capture hotkey and the pick mode's, the capture method, the selected notation and the
// captured text, each with a change signal that the widgets showing it follow. The main window owns the one instance;
// everything is touched on the user-interface thread only. What another object owns is reached through it, never
// copied: the screen (ScreenDC) and the nine swatch controls (Swatches).
class PickerState : public QObject, public PickerValues {
    Q_OBJECT

public:
    static constexpr int HistoryCapacity = Chromapick::HistoryCapacity;
    static constexpr int SwatchCount = SamplerRules::SwatchCount;
    // img1..img9, owned by the main window's client area.
    using SwatchControls = std::array<PictureBox*, SwatchCount>;
    // The label's text before the first sample.
    static constexpr const char* InitialCapturedText = "R,G,B";

    // The services and the swatches outlive the state.
    PickerState(Platform::ScreenSampler& screen, Platform::GlobalHotkey& hotkey, const SwatchControls& swatches);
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

    CaptureHotkey& hotkey() { return m_hotkey; }
    const CaptureHotkey& hotkey() const { return m_hotkey; }
    PickModeHotkey& pickModeHotkey() { return m_pickModeHotkey; }
    // The registration id of the capture hotkey; 0 while none is registered.
    std::uint32_t HotkeyAtom() const { return m_hotkey.id(); }

    CaptureMethod captureMethod() const { return m_captureMethod; }
    void setCaptureMethod(CaptureMethod method);
    // The notation selector's item, 0..5, or -1 when none is selected.
    int notation() const { return m_notation; }
    void setNotation(int notation);
    // The text of the colour sampled last, in the notation of its sample: what a capture inserts.
    const QString& capturedText() const { return m_capturedText; }
    void setCapturedText(const QString& text);

    // The settings file, from the set-up until the window goes.
    std::unique_ptr<Chromapick::IniFile> SettingsFile;

Q_SIGNALS:
    void captureMethodChanged(CaptureMethod method);
    void notationChanged(int notation);
    void capturedTextChanged(const QString& text);

private:
    Platform::ScreenSampler& m_screen;
    const SwatchControls& m_swatches;
    Chromapick::ColorHistory m_capturedColors;
    CaptureHotkey m_hotkey;
    PickModeHotkey m_pickModeHotkey;
    CaptureMethod m_captureMethod = CaptureMethod::Hotkey;
    int m_notation = 0;
    QString m_capturedText = QString::fromLatin1(InitialCapturedText);
};
