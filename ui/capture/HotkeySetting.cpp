#include "ui/capture/HotkeySetting.h"

#include "core/capture/HotkeyDialogRules.h"
#include "platform/GlobalHotkey.h"
#include "widgets/UiText.h"

HotkeySetting::HotkeySetting(Platform::GlobalHotkey& platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
}

bool HotkeySetting::change(ShortCut::TShortCut shortCut)
{
    if (takenByOther(shortCut))
        return false;
    const QString text = textOf(shortCut);
    const ShortCut::TShortCut old = m_shortCut;
    storeText(text);
    release();
    const Platform::GlobalHotkey::Result result = registerShortCut(shortCut);
    noteAnswer(shortCut, result);
    if (Platform::GlobalHotkey::isRefusal(result) && shortCut != 0) {
        // Another program (or the other hotkey) holds the combination: the old one goes back into force, in
        // the settings too. It may be refused as well, when it was not in force before either.
        const bool oldInForce = registerShortCut(old) == Platform::GlobalHotkey::Result::Registered;
        storeText(m_text);
        setAvailable(oldInForce);
        return false;
    }
    m_text = text;
    const bool wasAvailable = m_available;
    m_available = result == Platform::GlobalHotkey::Result::Registered;
    Q_EMIT textChanged(m_text);
    if (m_available != wasAvailable)
        Q_EMIT availabilityChanged(m_available);
    return true;
}

Platform::GlobalHotkey::Result HotkeySetting::registerShortCut(ShortCut::TShortCut shortCut)
{
    m_shortCut = shortCut;
    // The desktop tells the keys of the new registration anew, in its answer or later.
    setDesktopTrigger(QString());
    return registerWithPlatform(shortCut);
}

void HotkeySetting::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(m_available);
}

void HotkeySetting::storeText(const QString& text)
{
    if (m_settings)
        store(*m_settings, text);
}

std::string HotkeySetting::refusalWarning(ShortCut::TShortCut refused) const
{
    const std::string refusedText = UiText::toUtf8(textOf(refused));
    // The platform's word counts as well: two combinations that differ here may come to one grab on this
    // keyboard, and the program's only other registration is the other hotkey's.
    if (m_other && (takenByOther(refused) || (refused != 0 && refused == m_heldByProgram)))
        return m_other->takenWarning(refusedText);
    return HotkeyDialogRules::RefusedHotkeyWarning(refusedText, UiText::toUtf8(text()), isAvailable());
}

bool HotkeySetting::takenByOther(ShortCut::TShortCut shortCut) const
{
    return shortCut != 0 && m_other && shortCut == m_other->shortCut();
}

void HotkeySetting::noteAnswer(ShortCut::TShortCut shortCut, Platform::GlobalHotkey::Result result)
{
    m_heldByProgram = result == Platform::GlobalHotkey::Result::HeldByOtherId ? shortCut : 0;
}

void HotkeySetting::takeInForce(std::uint32_t id, bool inForce)
{
    if (holdsRegistration(id))
        setAvailable(inForce);
}

void HotkeySetting::takeTrigger(std::uint32_t id, const QString& trigger)
{
    if (holdsRegistration(id))
        setDesktopTrigger(trigger);
}

void HotkeySetting::setDesktopTrigger(const QString& trigger)
{
    if (trigger == m_desktopTrigger)
        return;
    m_desktopTrigger = trigger;
    Q_EMIT desktopTriggerChanged(m_desktopTrigger);
}

QString HotkeySetting::textOf(ShortCut::TShortCut shortCut) const
{
    return UiText::fromUtf8(ShortCut::ShortCutToText(shortCut, keyboard()));
}

ShortCut::TShortCut HotkeySetting::shortCutOf(const QString& text) const
{
    return ShortCut::TextToShortCut(UiText::toUtf8(text), keyboard());
}

ShortCut::KeyboardHasKey HotkeySetting::keyboard() const
{
    return [&platform = m_platform](std::uint16_t key) { return platform.hasKey(key); };
}
