#include "ui/capture/HotkeySetting.h"

#include "core/capture/HotkeyDialogRules.h"
#include "platform/GlobalHotkey.h"
#include "widgets/UiText.h"

HotkeySetting::HotkeySetting(Platform::GlobalHotkey& platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
}

std::string HotkeySetting::refusalWarning(ShortCut::TShortCut refused) const
{
    return HotkeyDialogRules::RefusedHotkeyWarning(
        UiText::toUtf8(textOf(refused)), UiText::toUtf8(text()), isAvailable());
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
