#include "common/core/Errors.h"

#include "common/core/CommonTexts.h"

#include <QFileInfo>

EProgramError::EProgramError(QString Message)
    : FMessage(std::move(Message)), FUtf8Message(FMessage.toUtf8())
{}

void RaiseAssertionFailure(const char* File, int Line)
{
    // The source file's name alone: the build machine's directories mean nothing to a user.
    throw EProgramError(CommonTexts::AssertionFormat.arg(
        CommonTexts::AssertionFailed, QFileInfo(QString::fromUtf8(File)).fileName(),
        QString::number(Line)));
}
