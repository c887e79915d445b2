#pragma once

// Whether a client owns the CLIPBOARD_MANAGER selection on Qt's own X connection, which is
// where clipboard managers announce themselves. Only for the xcb platform; false when the
// connection cannot tell.
bool X11ClipboardManagerRuns();
