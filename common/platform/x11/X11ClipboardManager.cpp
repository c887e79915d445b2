/*
 * Asks the X server two things in turn, each a blocking round trip: the number of an atom, then
 * the window that owns the selection of that name.
 */
#include "common/platform/x11/X11ClipboardManager.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

bool X11ClipboardManagerRuns()
{
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connection = X11 != nullptr ? X11->connection() : nullptr;
    if (Connection == nullptr)
        return false;

    // sizeof counts the terminating zero, which is no part of the name: 18 - 1 = 17 characters go
    // out.
    static constexpr char AtomName[] = "CLIPBOARD_MANAGER";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Atom(
        xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, true, sizeof AtomName - 1, AtomName), nullptr),
        &std::free);
    // The request only looks the atom up and never creates it, so no atom means that no client can
    // own the selection.
    if (!Atom || Atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> Owner(
        xcb_get_selection_owner_reply(Connection, xcb_get_selection_owner(Connection, Atom->atom),
                                      nullptr),
        &std::free);
    return Owner && Owner->owner != XCB_WINDOW_NONE;
}
