#pragma once

#include "platform/GlobalHotkey.h"
#include "ui/capture/HotkeySetting.h"

#include <cstdint>

class CaptureHotkey;

// The pick mode's own hotkey, none unless set: `[Precision] PickModeHotkey` in the settings file, changed in
// its hotkey dialog. It never takes the capture hotkey's combination, nor the capture hotkey its. A press of it
// emits pressed(), on which the pick mode starts.
class PickModeHotkey : public HotkeySetting {
    Q_OBJECT

public:
    // The registration id, apart from those the capture hotkey issues.
    static constexpr std::uint32_t HotkeyId = 0x70000000;

    // The platform and the capture hotkey outlive this one; each refuses the other's combination from now on.
    PickModeHotkey(Platform::GlobalHotkey& platform, CaptureHotkey& capture, QObject* parent = nullptr);
    // Unregisters it; the capture hotkey refuses nothing any longer.
    ~PickModeHotkey() override;

    PickModeHotkey(const PickModeHotkey&) = delete;
    PickModeHotkey& operator=(const PickModeHotkey&) = delete;

    // Takes the text as stored (empty, or naming no key: none) and registers its combination; a refusal
    // stays silent and leaves it not available.
    void start(const QString& text);
    // change() allows none (0): nothing is registered then.
    void release() override;

    // Whether a press that the platform reports under `id` is a press of this hotkey; pressed() follows.
    bool acceptPress(std::uint32_t id);

protected:
    std::string takenWarning(const std::string& refusedText) const override;
    bool holdsRegistration(std::uint32_t id) const override;
    // None registers nothing and counts as registered (and as available).
    Platform::GlobalHotkey::Result registerWithPlatform(ShortCut::TShortCut shortCut) override;
    void store(Chromapick::IniFile& file, const QString& text) override;

private:
    CaptureHotkey& m_capture;
    bool m_registered = false;
};
