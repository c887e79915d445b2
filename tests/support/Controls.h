#pragma once

// A window's control by its object name; a missing one ends the test run, since every test of
// that window would fail for the same reason.

#include <QObject>
#include <QString>

template <typename T> T* Control(const QObject& Window, const char* Name)
{
    T* Found = Window.findChild<T*>(QString::fromLatin1(Name));
    if (Found == nullptr)
        qFatal("%s has no %s", qPrintable(Window.objectName()), Name);
    return Found;
}
