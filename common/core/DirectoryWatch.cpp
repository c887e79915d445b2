/*
 * Constructs the abstract watch, which only hands its parent to QObject.
 */
#include "common/core/DirectoryWatch.h"

TDirectoryWatch::TDirectoryWatch(QObject* Parent) : QObject(Parent) {}
