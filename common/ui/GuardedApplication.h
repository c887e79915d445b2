#pragma once

// The application object of both programs. An error that an event handler raises ends that
// handler only: it is shown in the standard error box and the program goes on.

#include <QApplication>
#include <functional>

class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// The same guard for work that runs outside an event, such as a window's creation steps.
// Returns false when the work raised.
bool RunGuarded(const std::function<void()>& Work);
