#pragma once

// The desktop's "open" for a file: the program that the user's file association names is
// started, and the caller goes on at once. The owning window keeps one component for its whole
// life. The desktop answers later, so a failure (no association, the associated program
// missing, no opener installed) is reported only through OpenFailed, from the event loop. A
// program started before the component or the application ends runs on.

#include <QObject>
#include <QString>

class TDesktopOpen : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A relative Path is taken from the working directory.
    virtual void OpenFile(const QString& Path) = 0;

signals:
    // Path as it was handed to the desktop (absolute); Message is for the error box and names
    // the file and the reason.
    void OpenFailed(const QString& Path, const QString& Message);
};

// Asks xdg-open, which follows the desktop the session runs (or the XDG associations).
TDesktopOpen* CreateDesktopOpen(QObject* Parent);
