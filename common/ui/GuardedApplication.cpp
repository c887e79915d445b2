/*
 * Runs event delivery and other work inside one try block that turns exceptions into error boxes.
 */
#include "common/ui/GuardedApplication.h"

#include "common/core/Errors.h"
#include "common/ui/MessageBox.h"
#include "common/ui/QtTranslations.h"

TGuardedApplication::TGuardedApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    LoadQtTranslations();
}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event)
{
    // Stays false when the handler raises, so Qt is told that the event was not handled.
    bool Handled = false;
    RunGuarded([&] { Handled = QApplication::notify(Receiver, Event); });
    return Handled;
}

bool RunGuarded(const std::function<void()>& Work)
{
    try {
        Work();
        return true;
    } catch (const EProgramError& Error) {
        ShowErrorBox(Error.Message());
    } catch (const std::exception& Error) {
        ShowErrorBox(QString::fromLocal8Bit(Error.what()));
    }
    return false;
}
