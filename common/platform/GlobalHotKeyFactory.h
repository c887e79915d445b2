#pragma once

// Picks the global hot-key backend for the platform Qt runs on. It sits above the toolkit layer
// and every backend, so that the programs link this and never a backend themselves.

class QObject;
class TGlobalHotKey;

// The X11 backend on the xcb platform; on Wayland the desktop portal's, where the session bus
// offers its global shortcuts (asked with a wait of a few seconds at most). Elsewhere (offscreen,
// a desktop without that portal) there is no way to hold a key for the whole desktop: the
// component says so through IsSupported and refuses every key.
TGlobalHotKey* CreateGlobalHotKey(QObject* Parent);
