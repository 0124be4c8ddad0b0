/*
 * Tells window managers, through a property on the window, that it offers only moving and closing.
 * The constructor borrows Qt's connection; the atom naming the property is fetched on the first
 * call and kept for later windows.
 */
#include "platform/X11WindowManagerHints.h"

#include "platform/XcbSupport.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstring>

namespace Platform {

namespace {

// The fields of _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t HintsFunctions = 1;
constexpr uint32_t HintsDecorations = 2;
constexpr uint32_t FunctionMove = 4;
constexpr uint32_t FunctionClose = 32;
constexpr char MotifHintsName[] = "_MOTIF_WM_HINTS";

} // namespace

X11WindowManagerHints::X11WindowManagerHints()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr)
        m_connection = x11->connection();
}

void X11WindowManagerHints::offerMoveAndCloseOnly(WId window)
{
    if (m_connection == nullptr || window == 0 || xcb_connection_has_error(m_connection) != 0)
        return;
    // Fetching the atom costs a round trip. After a failure m_motifHints stays 0, so the next call
    // tries again.
    if (m_motifHints == 0) {
        const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(MotifHintsName)), MotifHintsName),
            nullptr));
        if (!atom)
            return;
        m_motifHints = atom->atom;
    }
    // No decorations: the window draws its own frame, as Qt has said already.
    const std::array<uint32_t, 5> hints { HintsFunctions | HintsDecorations, FunctionMove | FunctionClose, 0, 0, 0 };
    // The atom serves as both the property's name and its type. Format 32 makes the length count
    // words, here 5: flags 1 | 2 = 3, functions 4 | 32 = 36, then three zeros.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), m_motifHints,
        m_motifHints, 32, static_cast<uint32_t>(hints.size()), hints.data());
    xcb_flush(m_connection);
}

} // namespace Platform
