#pragma once

// Picks the directory watch of the system the programs run on, so that they link this and never
// a backend themselves.

class QObject;
class TDirectoryWatch;

TDirectoryWatch* CreateDirectoryWatch(QObject* Parent);
