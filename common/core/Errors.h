#pragma once

// The one error type of both programs: an operation raises it with the message that the
// user sees; the application's guard shows that message in the standard error box.

#include <QByteArray>
#include <QString>
#include <exception>

class EProgramError : public std::exception
{
public:
    explicit EProgramError(QString Message);
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8Message.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8Message;
};

// Raised when an internal invariant does not hold.
[[noreturn]] void RaiseAssertionFailure(const char* File, int Line);

#define PROGRAM_ASSERT(Condition)                                                                  \
    do {                                                                                           \
        if (!(Condition))                                                                          \
            RaiseAssertionFailure(__FILE__, __LINE__);                                             \
    } while (false)
