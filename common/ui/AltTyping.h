#pragma once

// Some desktops hand an Alt+letter that no access key takes to the focused box with the letter
// as its text, and the box types it. In Form's text boxes such a key does nothing; access keys
// and shortcuts take theirs first, and AltGr, Ctrl+Alt and Meta keep typing what the layout
// gives.

class QWidget;

// For the text boxes Form holds now.
void DropAltTyping(QWidget& Form);
