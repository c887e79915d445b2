#pragma once

class QWidget;

// The product name of the running executable's version block becomes the application's
// title (error boxes use it) and the window's caption; no product name gives empty ones.
void SetTitleFromVersionInfo(QWidget& Window);
