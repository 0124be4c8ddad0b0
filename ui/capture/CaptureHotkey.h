#pragma once

#include "core/capture/ShortCut.h"
#include "platform/CaptureCommands.h"
#include "platform/GlobalHotkey.h"

#include <QObject>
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
class CaptureHotkey : public QObject {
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
    // Stores the shortcut's text and registers it in place of the old one. When the desktop refuses it
    // (a combination other than none), the old one is registered and stored again and false comes back;
    // isAvailable() then tells whether the old one is in force. A refused write throws the file's error
    // before anything changes.
    bool change(ShortCut::TShortCut shortCut);
    // Unregisters the hotkey; nothing happens while none is registered.
    void release();

    // Capture requests from outside (`chromapick --capture`) capture as a press does, whether or not the
    // combination is in force: each one runs the command handler, whose answer (whether it captured) goes back
    // to the requester. The requests outlive the hotkey.
    void takeRequestsFrom(Platform::CaptureCommands& requests);
    void setCommandHandler(std::function<bool()> handler) { m_commandHandler = std::move(handler); }

    // The registration id, 0 while none is registered.
    std::uint32_t id() const { return m_id; }
    // Whether a press that the platform reports under `id` is a press of this hotkey; when it is, pressed()
    // tells the others who show the combination.
    bool acceptPress(std::uint32_t id);
    // The text as stored or set last ("Alt+C"); it need not name a key.
    const QString& text() const { return m_text; }
    // The shortcut registered last.
    ShortCut::TShortCut shortCut() const { return m_shortCut; }
    // The keys the desktop says trigger the current registration, in its words ("Meta+K"); empty while it has
    // said none (always on X11). Under a desktop's global shortcuts the user may bind them there.
    const QString& desktopTrigger() const { return m_desktopTrigger; }
    // What triggers a capture, for the captions: the desktop's trigger when it has said one, else text().
    const QString& shownText() const { return m_desktopTrigger.isEmpty() ? m_text : m_desktopTrigger; }
    // False while the combination is not in force: the desktop refused it, or a keyboard change took it
    // away (a later change may give it back). True before start().
    bool isAvailable() const { return m_available; }

    // Text and shortcut with the names of the keys this keyboard has.
    QString textOf(ShortCut::TShortCut shortCut) const;
    ShortCut::TShortCut shortCutOf(const QString& text) const;
    ShortCut::KeyboardHasKey keyboard() const;

Q_SIGNALS:
    // A change took effect; start() does not emit it.
    void textChanged(const QString& text);
    // The registered combination was pressed (acceptPress()), wherever the keyboard focus was.
    void pressed();
    // isAvailable() turned; emitted after textChanged when a change turns both.
    void availabilityChanged(bool available);
    // desktopTrigger() changed: the desktop told another one, or a new registration has none yet.
    void desktopTriggerChanged(const QString& trigger);

private:
    Platform::GlobalHotkey::Result registerShortCut(ShortCut::TShortCut shortCut);
    void setAvailable(bool available);
    void setDesktopTrigger(const QString& trigger);

    Platform::GlobalHotkey& m_platform;
    Chromapick::IniFile* m_settings = nullptr;
    Platform::CaptureCommands* m_requests = nullptr;
    std::function<bool()> m_commandHandler;
    QString m_text;
    QString m_desktopTrigger;
    ShortCut::TShortCut m_shortCut = 0;
    std::uint32_t m_id = 0;
    std::uint32_t m_idsIssued = 0;
    bool m_available = true;
};
