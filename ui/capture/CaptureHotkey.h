#pragma once

#include "platform/CaptureCommands.h"
#include "platform/GlobalHotkey.h"
#include "ui/capture/HotkeySetting.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace Chromapick {
class IniFile;
}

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

    // The file that change() writes; none until the set-up has one.
    void setSettingsFile(Chromapick::IniFile* file) { m_settings = file; }

    // Takes the text as stored and registers its shortcut; a refused registration stays silent.
    void start(const QString& text);
    // Stores the shortcut's text and registers it in place of the old one. The other hotkey's combination is
    // refused before anything changes. When the desktop refuses it (a combination other than none), the old
    // one is registered and stored again and false comes back; isAvailable() then tells whether the old one
    // is in force. A refused write throws the file's error before anything changes.
    bool change(ShortCut::TShortCut shortCut) override;
    // Unregisters the hotkey; nothing happens while none is registered.
    void release();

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
    // start() emits no textChanged.
    const QString& text() const override { return m_text; }
    ShortCut::TShortCut shortCut() const override { return m_shortCut; }
    // False while the combination is not in force: the desktop refused it, or a keyboard change took it
    // away (a later change may give it back). True before start().
    bool isAvailable() const override { return m_available; }

protected:
    std::string takenWarning(const std::string& refusedText) const override;
    bool holdsRegistration(std::uint32_t id) const override { return m_id != 0 && id == m_id; }
    void setAvailable(bool available) override;

private:
    Platform::GlobalHotkey::Result registerShortCut(ShortCut::TShortCut shortCut);

    Chromapick::IniFile* m_settings = nullptr;
    Platform::CaptureCommands* m_requests = nullptr;
    std::function<bool()> m_commandHandler;
    QString m_text;
    ShortCut::TShortCut m_shortCut = 0;
    std::uint32_t m_id = 0;
    std::uint32_t m_idsIssued = 0;
    bool m_available = true;
    HotkeySetting* m_newsListener = nullptr;
};
