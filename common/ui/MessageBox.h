#pragma once

// Every message box of both programs goes through here, so that a test can answer it
// instead of a person.

#include <QMessageBox>
#include <QString>
#include <functional>

struct TMessageBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    // What Enter presses; none picks the box's own.
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

using TMessageBoxHandler = std::function<QMessageBox::StandardButton(const TMessageBoxRequest&)>;

// Shown modally with the application's name as its title.
QMessageBox::StandardButton ShowMessageBox(const TMessageBoxRequest& Request);

// The standard error box: an error icon, one OK button and the message.
void ShowErrorBox(const QString& Message);

// Replaces the real boxes (tests); an empty handler brings them back. Returns the old one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);
