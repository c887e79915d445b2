/*
 * Shows message boxes modally over the active window, or hands the request to an installed handler
 * and returns its answer instead.
 */
#include "common/ui/MessageBox.h"

#include <QApplication>

namespace {

TMessageBoxHandler& CurrentHandler()
{
    // Built on first use, so it exists even when another file's static initializer installs a
    // handler.
    static TMessageBoxHandler Handler;
    return Handler;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(const TMessageBoxRequest& Request)
{
    if (CurrentHandler())
        return CurrentHandler()(Request);
    QMessageBox Box(Request.Icon, QCoreApplication::applicationName(), Request.Text,
                    Request.Buttons, QApplication::activeWindow());
    if (Request.DefaultButton != QMessageBox::NoButton)
        Box.setDefaultButton(Request.DefaultButton);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

void ShowErrorBox(const QString& Message)
{
    ShowMessageBox({QMessageBox::Critical, Message, QMessageBox::Ok});
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler)
{
    // The old handler is moved out, so a caller can restore it later.
    return std::exchange(CurrentHandler(), std::move(Handler));
}
