#pragma once

#include "platform/GlobalHotkey.h"
#include "ui/capture/HotkeySetting.h"

#include <cstdint>

namespace Chromapick {
class IniFile;
}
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

    // The file that change() writes; none until the set-up has one.
    void setSettingsFile(Chromapick::IniFile* file) { m_settings = file; }
    // Takes the text as stored (empty, or naming no key: none) and registers its combination; a refusal
    // stays silent and leaves it not available.
    void start(const QString& text);
    // None (0) is allowed: nothing is registered then. The capture hotkey's combination, or one that another
    // program holds, is refused.
    bool change(ShortCut::TShortCut shortCut) override;
    void release();

    // Whether a press that the platform reports under `id` is a press of this hotkey; pressed() follows.
    bool acceptPress(std::uint32_t id);

    const QString& text() const override { return m_text; }
    ShortCut::TShortCut shortCut() const override { return m_shortCut; }
    // None counts as available.
    bool isAvailable() const override { return m_available; }

protected:
    std::string takenWarning(const std::string& refusedText) const override;
    bool holdsRegistration(std::uint32_t id) const override;
    void setAvailable(bool available) override;

private:
    // Registers `shortCut` in place of the old one; none registers nothing and counts as registered.
    Platform::GlobalHotkey::Result registerShortCut(ShortCut::TShortCut shortCut);
    void store(const QString& text);

    CaptureHotkey& m_capture;
    Chromapick::IniFile* m_settings = nullptr;
    QString m_text;
    ShortCut::TShortCut m_shortCut = 0;
    bool m_registered = false;
    bool m_available = true;
};
