#pragma once

#include "platform/CaptureCommands.h"
#include "platform/GlobalHotkey.h"
#include "ui/capture/HotkeySetting.h"

#include <QString>

#include <cstdint>
#include <functional>

// The capture hotkey: its text as the settings and the menu show it, the shortcut registered last, the
// registration id under which the platform reports its presses, and whether the combination is in force.
// Each registration takes a new id, so a press under an older one is stale. Changing it stores the text in
// the settings file and rolls everything back when the desktop refuses the new combination.
class CaptureHotkey : public HotkeySetting {
    Q_OBJECT

public:
    // The platform outlives the hotkey.
    explicit CaptureHotkey(Platform::GlobalHotkey& platform, QObject* parent = nullptr);
    ~CaptureHotkey() override;

    CaptureHotkey(const CaptureHotkey&) = delete;
    CaptureHotkey& operator=(const CaptureHotkey&) = delete;

    // Takes the text as stored and registers its shortcut; a refused registration stays silent, and no
    // textChanged is emitted.
    void start(const QString& text);
    void release() override;

    // Capture requests from outside (`chromapick --capture`) capture as a press does, whether or not the
    // combination is in force: each one runs the command handler, whose answer (whether it captured) goes back
    // to the requester. The requests outlive the hotkey.
    void takeRequestsFrom(Platform::CaptureCommands& requests);
    void setCommandHandler(std::function<bool()> handler) { m_commandHandler = std::move(handler); }

    // The other hotkey on the same platform, which takes the platform's news of its registrations from here;
    // nullptr for none. It outlives this one or is unset first.
    void passNewsTo(HotkeySetting* other) { m_newsListener = other; }

    // The registration id, 0 while none is registered.
    std::uint32_t id() const { return m_id; }
    // Whether a press that the platform reports under `id` is a press of this hotkey; when it is, pressed()
    // tells the others who show the combination.
    bool acceptPress(std::uint32_t id);

protected:
    std::string takenWarning(const std::string& refusedText) const override;
    bool holdsRegistration(std::uint32_t id) const override { return m_id != 0 && id == m_id; }
    // Each registration takes a new id.
    Platform::GlobalHotkey::Result registerWithPlatform(ShortCut::TShortCut shortCut) override;
    void store(Chromapick::IniFile& file, const QString& text) override;

private:
    Platform::CaptureCommands* m_requests = nullptr;
    std::function<bool()> m_commandHandler;
    std::uint32_t m_id = 0;
    std::uint32_t m_idsIssued = 0;
    HotkeySetting* m_newsListener = nullptr;
};
