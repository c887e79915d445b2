#pragma once

// Windows under test: a control by its object name, and a window shown as the active one.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

// A missing control ends the test run, since every test of that window would fail alike.

template <typename T> T* Control(const QObject& Window, const char* Name)
{
    T* Found = Window.findChild<T*>(QString::fromLatin1(Name));
    if (Found == nullptr)
        qFatal("%s has no %s", qPrintable(Window.objectName()), Name);
    return Found;
}

// Offscreen, a window becomes active only when told to; the keyboard focus needs it.
inline bool ShowAndActivate(QWidget& Window)
{
    Window.show();
    QApplication::setActiveWindow(&Window);
    return QTest::qWaitForWindowActive(&Window);
}
