#pragma once

// Picks the global hot-key backend for the platform Qt runs on. It sits above the toolkit layer
// and every backend, so that the programs link this and never a backend themselves.

class QObject;
class TGlobalHotKey;

// The X11 backend on the xcb platform. Elsewhere (Wayland, offscreen) there is no way to hold a
// key for the whole desktop: the component says so through IsSupported and refuses every key.
TGlobalHotKey* CreateGlobalHotKey(QObject* Parent);
