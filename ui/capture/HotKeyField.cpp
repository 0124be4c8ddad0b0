#include "ui/capture/HotKeyField.h"

#include "core/capture/Keys.h"
#include "widgets/UiText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace {

// The X keysym of Qt's special keys: Qt names keys in an encoding of its own, the key table in X's.
constexpr std::array<std::pair<int, std::uint32_t>, 41> SpecialKeysyms { {
    { Qt::Key_Backspace, 0xFF08 },
    { Qt::Key_Tab, 0xFF09 },
    { Qt::Key_Backtab, 0xFE20 }, // ISO_Left_Tab, Shift+Tab
    { Qt::Key_Return, 0xFF0D },
    { Qt::Key_Enter, 0xFF0D }, // the keypad's Enter has the virtual key of Return
    { Qt::Key_Pause, 0xFF13 },
    { Qt::Key_Escape, 0xFF1B },
    { Qt::Key_PageUp, 0xFF55 },
    { Qt::Key_PageDown, 0xFF56 },
    { Qt::Key_End, 0xFF57 },
    { Qt::Key_Home, 0xFF50 },
    { Qt::Key_Left, 0xFF51 },
    { Qt::Key_Up, 0xFF52 },
    { Qt::Key_Right, 0xFF53 },
    { Qt::Key_Down, 0xFF54 },
    { Qt::Key_Print, 0xFF61 },
    { Qt::Key_Insert, 0xFF63 },
    { Qt::Key_Delete, 0xFFFF },
    { Qt::Key_Menu, 0xFF67 },
    { Qt::Key_Back, 0x1008FF26 },
    { Qt::Key_Forward, 0x1008FF27 },
    { Qt::Key_Refresh, 0x1008FF29 },
    { Qt::Key_Stop, 0x1008FF28 },
    { Qt::Key_Search, 0x1008FF1B },
    { Qt::Key_Favorites, 0x1008FF30 },
    { Qt::Key_HomePage, 0x1008FF18 },
    { Qt::Key_VolumeMute, 0x1008FF12 },
    { Qt::Key_VolumeDown, 0x1008FF11 },
    { Qt::Key_VolumeUp, 0x1008FF13 },
    { Qt::Key_MediaNext, 0x1008FF17 },
    { Qt::Key_MediaPrevious, 0x1008FF16 },
    { Qt::Key_MediaStop, 0x1008FF15 },
    { Qt::Key_MediaPlay, 0x1008FF14 },
    { Qt::Key_MediaTogglePlayPause, 0x1008FF14 },
    { Qt::Key_LaunchMail, 0x1008FF19 },
    { Qt::Key_LaunchMedia, 0x1008FF32 },
    { Qt::Key_Launch0, 0x1008FF33 }, // XF86MyComputer
    { Qt::Key_Launch1, 0x1008FF1D }, // XF86Calculator
    { Qt::Key_Shift, 0xFFE1 },
    { Qt::Key_Control, 0xFFE3 },
    { Qt::Key_Alt, 0xFFE9 },
} };

// Qt's flag for each row of Keys::Modifiers.
constexpr std::array<Qt::KeyboardModifier, Keys::Modifiers.size()> ModifierFlags { Qt::ShiftModifier,
    Qt::ControlModifier, Qt::AltModifier };

// The keysym of a key that Qt reports; 0 for keys that have none here.
std::uint32_t keysymOf(int key, bool keypad)
{
    // Qt reports a printable key by its Latin-1 character, which is X's keysym of it; on the keypad, X keeps
    // the digits and operators 0xFF80 above their characters (KP_0, KP_Multiply, ...).
    if (key >= 0x20 && key <= 0xFF) {
        const bool keypadSymbol = (key >= '0' && key <= '9') || (key >= '*' && key <= '/');
        return keypad && keypadSymbol ? 0xFF80u + static_cast<std::uint32_t>(key) : static_cast<std::uint32_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xFFBEu + static_cast<std::uint32_t>(key - Qt::Key_F1); // F1..F24
    for (const auto& [qtKey, keysym] : SpecialKeysyms) {
        if (qtKey == key)
            return keysym;
    }
    return 0;
}

// The virtual-key code of a pressed key; 0 for modifier keys and keys that have none.
std::uint16_t virtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shiftHeld = modifiers.testFlag(Qt::ShiftModifier);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const Keys::Key* row = Keys::byKeysym(keysymOf(key, keypad), shiftHeld);
    // A keypad key without a code of its own counts as the main keyboard's key of the same symbol.
    if (!row && keypad)
        row = Keys::byKeysym(keysymOf(key, false), shiftHeld);
    return row ? row->code : 0;
}

ShortCut::TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    ShortCut::TShiftState shift = 0;
    for (std::size_t row = 0; row < Keys::Modifiers.size(); ++row) {
        if (modifiers.testFlag(ModifierFlags[row]))
            shift |= Keys::Modifiers[row].shift;
    }
    return shift;
}

// The modifier that a modifier key stands for; 0 for any other key.
ShortCut::TShiftState modifierOfKey(int key)
{
    const Keys::Modifier* modifier = Keys::modifierByKeysym(keysymOf(key, false));
    return modifier ? modifier->shift : ShortCut::TShiftState { 0 };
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

void HotKeyField::setKeyboard(ShortCut::KeyboardHasKey keyboard)
{
    m_keyboard = std::move(keyboard);
    showHotKey();
}

void HotKeyField::setHotKey(ShortCut::TShortCut hotKey)
{
    m_hotKey = hotKey;
    showHotKey();
}

void HotKeyField::takeGrabbedPress(ShortCut::TShortCut pressed)
{
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(pressed);
    const ShortCut::TShortCut taken = ShortCut::HotKeyFieldShortCut(key.key, key.shift);
    setHotKey(taken);
    Q_EMIT hotKeyChanged(taken);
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
    if (virtualKey == 0 || ShortCut::KeyName(virtualKey, m_keyboard).empty()
        || event->modifiers().testFlag(Qt::MetaModifier)) {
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
    setText(UiText::fromUtf8(ShortCut::ShortCutToText(m_hotKey, m_keyboard)));
}
