#pragma once

// Whether a clipboard manager runs on the desktop: a program that keeps a copied text after the
// program that copied it ends. Qt hands the text to it when the application object goes.

// Asks the X server on the xcb platform; false elsewhere, where there is no way to tell.
bool ClipboardManagerRuns();
