#include "ui/capture/HotKeyField.h"

#include "widgets/UiText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace {

// Keys that carry one virtual-key code however they are reached. Shifted symbols count as their key on a
// US layout ("!" is Shift+1, ":" Shift+;), since Qt reports the symbol, not the key.
constexpr std::array<std::pair<int, std::uint16_t>, 71> KeyCodes { {
    { Qt::Key_Backspace, 0x08 },
    { Qt::Key_Tab, 0x09 },
    { Qt::Key_Backtab, 0x09 },
    { Qt::Key_Return, 0x0D },
    { Qt::Key_Enter, 0x0D },
    { Qt::Key_Pause, 0x13 },
    { Qt::Key_Escape, 0x1B },
    { Qt::Key_Space, 0x20 },
    { Qt::Key_PageUp, 0x21 },
    { Qt::Key_PageDown, 0x22 },
    { Qt::Key_End, 0x23 },
    { Qt::Key_Home, 0x24 },
    { Qt::Key_Left, 0x25 },
    { Qt::Key_Up, 0x26 },
    { Qt::Key_Right, 0x27 },
    { Qt::Key_Down, 0x28 },
    { Qt::Key_Print, 0x2C },
    { Qt::Key_Insert, 0x2D },
    { Qt::Key_Delete, 0x2E },
    { Qt::Key_ParenRight, 0x30 },
    { Qt::Key_Exclam, 0x31 },
    { Qt::Key_At, 0x32 },
    { Qt::Key_NumberSign, 0x33 },
    { Qt::Key_Dollar, 0x34 },
    { Qt::Key_Percent, 0x35 },
    { Qt::Key_AsciiCircum, 0x36 },
    { Qt::Key_Ampersand, 0x37 },
    { Qt::Key_Asterisk, 0x38 },
    { Qt::Key_ParenLeft, 0x39 },
    { Qt::Key_Menu, 0x5D },
    { Qt::Key_Back, 0xA6 },
    { Qt::Key_Forward, 0xA7 },
    { Qt::Key_Refresh, 0xA8 },
    { Qt::Key_Stop, 0xA9 },
    { Qt::Key_Search, 0xAA },
    { Qt::Key_Favorites, 0xAB },
    { Qt::Key_HomePage, 0xAC },
    { Qt::Key_VolumeMute, 0xAD },
    { Qt::Key_VolumeDown, 0xAE },
    { Qt::Key_VolumeUp, 0xAF },
    { Qt::Key_MediaNext, 0xB0 },
    { Qt::Key_MediaPrevious, 0xB1 },
    { Qt::Key_MediaStop, 0xB2 },
    { Qt::Key_MediaPlay, 0xB3 },
    { Qt::Key_MediaTogglePlayPause, 0xB3 },
    { Qt::Key_LaunchMail, 0xB4 },
    { Qt::Key_LaunchMedia, 0xB5 },
    { Qt::Key_Launch0, 0xB6 },
    { Qt::Key_Launch1, 0xB7 },
    { Qt::Key_Semicolon, 0xBA },
    { Qt::Key_Colon, 0xBA },
    { Qt::Key_Equal, 0xBB },
    { Qt::Key_Plus, 0xBB },
    { Qt::Key_Comma, 0xBC },
    { Qt::Key_Minus, 0xBD },
    { Qt::Key_Underscore, 0xBD },
    { Qt::Key_Period, 0xBE },
    { Qt::Key_Greater, 0xBE },
    { Qt::Key_Slash, 0xBF },
    { Qt::Key_Question, 0xBF },
    { Qt::Key_QuoteLeft, 0xC0 },
    { Qt::Key_AsciiTilde, 0xC0 },
    { Qt::Key_BracketLeft, 0xDB },
    { Qt::Key_BraceLeft, 0xDB },
    { Qt::Key_Backslash, 0xDC },
    { Qt::Key_Bar, 0xDC },
    { Qt::Key_BracketRight, 0xDD },
    { Qt::Key_BraceRight, 0xDD },
    { Qt::Key_Apostrophe, 0xDE },
    { Qt::Key_QuoteDbl, 0xDE },
    { Qt::Key_Less, 0xBC },
} };

// The keypad's own keys (with NumLock on, or keys that exist only there).
constexpr std::array<std::pair<int, std::uint16_t>, 6> KeypadCodes { {
    { Qt::Key_Asterisk, 0x6A },
    { Qt::Key_Plus, 0x6B },
    { Qt::Key_Comma, 0x6C },
    { Qt::Key_Minus, 0x6D },
    { Qt::Key_Period, 0x6E },
    { Qt::Key_Slash, 0x6F },
} };

template <std::size_t Size> std::uint16_t lookUp(const std::array<std::pair<int, std::uint16_t>, Size>& table, int key)
{
    for (const auto& [qtKey, code] : table) {
        if (qtKey == key)
            return code;
    }
    return 0;
}

// The virtual-key code of a pressed key; 0 for modifier keys and keys that have none.
std::uint16_t virtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint16_t>(0x41 + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::uint16_t>((keypad ? 0x60 : 0x30) + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
    if (keypad) {
        if (const std::uint16_t code = lookUp(KeypadCodes, key))
            return code;
    }
    // "<" unshifted is the extra key beside the left Shift of a 102-key keyboard.
    if (key == Qt::Key_Less && !modifiers.testFlag(Qt::ShiftModifier))
        return 0xE2;
    return lookUp(KeyCodes, key);
}

ShortCut::TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    ShortCut::TShiftState shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shift |= ShortCut::ssShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        shift |= ShortCut::ssCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        shift |= ShortCut::ssAlt;
    return shift;
}

// The modifier that a modifier key stands for; 0 for any other key.
ShortCut::TShiftState modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return ShortCut::ssShift;
    case Qt::Key_Control:
        return ShortCut::ssCtrl;
    case Qt::Key_Alt:
        return ShortCut::ssAlt;
    default:
        return 0;
    }
}

bool isModifierKey(int key)
{
    return modifierOfKey(key) != 0 || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L
        || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R || key == Qt::Key_CapsLock
        || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

} // namespace

HotKeyField::HotKeyField(QWidget* parent)
    : QLineEdit(parent)
{
    // The text is the value's picture, never edited, pasted or dropped into.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
}

void HotKeyField::setHotKey(ShortCut::TShortCut hotKey)
{
    m_hotKey = hotKey;
    showHotKey();
}

bool HotKeyField::event(QEvent* event)
{
    // Claim every combination before the window's shortcuts and menu accelerators can take it.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotKeyField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (isModifierKey(key)) {
        showHeldModifiers(shiftStateOf(event->modifiers()) | modifierOfKey(key));
        return;
    }
    // No hotkey can hold the Super key, so a combination with it changes nothing.
    const std::uint16_t virtualKey = virtualKeyOf(key, event->modifiers());
    if (virtualKey == 0 || ShortCut::KeyName(virtualKey).empty() || event->modifiers().testFlag(Qt::MetaModifier)) {
        showHotKey();
        return;
    }
    const ShortCut::TShortCut pressed = ShortCut::HotKeyFieldShortCut(virtualKey, shiftStateOf(event->modifiers()));
    setHotKey(pressed);
    Q_EMIT hotKeyChanged(pressed);
}

void HotKeyField::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (!isModifierKey(key))
        return;
    const auto held = static_cast<ShortCut::TShiftState>(shiftStateOf(event->modifiers()) & ~modifierOfKey(key));
    if (held != 0)
        showHeldModifiers(held);
    else
        showHotKey();
}

void HotKeyField::focusOutEvent(QFocusEvent* event)
{
    showHotKey();
    QLineEdit::focusOutEvent(event);
}

void HotKeyField::showHeldModifiers(ShortCut::TShiftState held)
{
    setText(UiText::fromUtf8(ShortCut::ShiftStateText(held)));
}

void HotKeyField::showHotKey()
{
    setText(UiText::fromUtf8(ShortCut::ShortCutToText(m_hotKey)));
}
