#pragma once

// Qt's own texts (standard buttons, the text boxes' context menus, the folder dialog) in
// Japanese, like the rest of the interface, whatever the desktop's language. Without Qt's
// translations installed they stay in English; nothing else changes.
void LoadQtTranslations();
