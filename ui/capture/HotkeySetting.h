#pragma once

#include "core/capture/ShortCut.h"
#include "platform/GlobalHotkey.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

namespace Chromapick {
class IniFile;
}

// A global hotkey that the user sets in a hotkey dialog: its text as stored, the combination registered
// last, whether it is in force, and the change that the dialog's OK asks for. The texts name the keys this
// keyboard has. The program's other hotkey may be set as the one whose combination this one refuses.
class HotkeySetting : public QObject {
    Q_OBJECT

public:
    // The platform outlives the setting.
    explicit HotkeySetting(Platform::GlobalHotkey& platform, QObject* parent = nullptr);

    // The file that change() writes; none until the set-up has one.
    void setSettingsFile(Chromapick::IniFile* file) { m_settings = file; }

    // The text as stored or set last ("Alt+C"); empty for none. It need not name a key.
    const QString& text() const { return m_text; }
    // The combination registered last; 0 for none.
    ShortCut::TShortCut shortCut() const { return m_shortCut; }
    // False while the combination is not in force: the desktop refused it, or a keyboard change took it away
    // (a later change may give it back). True before the first registration.
    bool isAvailable() const { return m_available; }
    // The keys the desktop says trigger the current registration, in its words ("Meta+K"); empty while it has
    // said none (always on X11). Under a desktop's global shortcuts the user may bind them there.
    const QString& desktopTrigger() const { return m_desktopTrigger; }
    // What triggers it, for the captions: the desktop's trigger when it has said one, else text().
    const QString& shownText() const { return m_desktopTrigger.isEmpty() ? text() : m_desktopTrigger; }
    // Stores the combination's text and registers it in place of the old one; false when it is refused (the
    // other hotkey's combination before anything changes; one the desktop refuses, other than none, after
    // the old one is registered and stored again, and isAvailable() then tells whether the old one is in
    // force), and refusalWarning() says why. A refused write throws the file's error before anything changes.
    bool change(ShortCut::TShortCut shortCut);
    // Unregisters it; nothing happens while none is registered.
    virtual void release() = 0;
    // The warning for a combination that change() refused: that the other hotkey has it (named by what that
    // one is for), else that another program holds it.
    std::string refusalWarning(ShortCut::TShortCut refused) const;

    // The program's other hotkey on the same platform, whose combination change() refuses; nullptr for none.
    // It outlives this one or is unset first.
    void refuseCombinationOf(const HotkeySetting* other) { m_other = other; }

    // The platform's news of its registration `id`, taken only when `id` is this one's current registration:
    // whether the combination is in force now, and the keys the desktop binds to it. The platform has one
    // listener for both hotkeys, the capture hotkey, which passes the news on to the other.
    void takeInForce(std::uint32_t id, bool inForce);
    void takeTrigger(std::uint32_t id, const QString& trigger);

    QString textOf(ShortCut::TShortCut shortCut) const;
    ShortCut::TShortCut shortCutOf(const QString& text) const;
    ShortCut::KeyboardHasKey keyboard() const;

Q_SIGNALS:
    // A change took effect.
    void textChanged(const QString& text);
    // The registered combination was pressed, wherever the keyboard focus was.
    void pressed();
    // isAvailable() turned; emitted after textChanged when a change turns both.
    void availabilityChanged(bool available);
    // desktopTrigger() changed: the desktop told another one, or a new registration has none yet.
    void desktopTriggerChanged(const QString& trigger);

protected:
    Platform::GlobalHotkey& platform() const { return m_platform; }
    Chromapick::IniFile* settingsFile() const { return m_settings; }
    void setDesktopTrigger(const QString& trigger);
    // Takes the text as stored, before its first registration.
    void setStoredText(const QString& text) { m_text = text; }
    // Registers `shortCut` as the current combination; the desktop tells its keys anew.
    Platform::GlobalHotkey::Result registerShortCut(ShortCut::TShortCut shortCut);
    // Turns isAvailable(), emitting availabilityChanged when it changes.
    void setAvailable(bool available);
    // Whether the platform's registration `id` is this one's current one.
    virtual bool holdsRegistration(std::uint32_t id) const = 0;
    // The platform's registration of `shortCut` under this hotkey's id.
    virtual Platform::GlobalHotkey::Result registerWithPlatform(ShortCut::TShortCut shortCut) = 0;
    // Writes the text to the settings file, which is there.
    virtual void store(Chromapick::IniFile& file, const QString& text) = 0;
    // What the other hotkey's dialog says when asked for this one's combination `refusedText`.
    virtual std::string takenWarning(const std::string& refusedText) const = 0;
    // Whether the other hotkey has `shortCut`; none is never taken.
    bool takenByOther(ShortCut::TShortCut shortCut) const;
    // Takes the platform's answer to change()'s registration of `shortCut`, for refusalWarning().
    void noteAnswer(ShortCut::TShortCut shortCut, Platform::GlobalHotkey::Result result);

private:
    void storeText(const QString& text);

    Platform::GlobalHotkey& m_platform;
    Chromapick::IniFile* m_settings = nullptr;
    QString m_text;
    ShortCut::TShortCut m_shortCut = 0;
    bool m_available = true;
    QString m_desktopTrigger;
    const HotkeySetting* m_other = nullptr;
    // The combination of the last change() that the platform refused as held by this program; 0 for none.
    ShortCut::TShortCut m_heldByProgram = 0;
};
