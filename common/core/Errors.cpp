#include "Errors.h"

#include "CommonTexts.h"

EProgramError::EProgramError(QString Message)
    : FMessage(std::move(Message)), FUtf8Message(FMessage.toUtf8())
{}

void RaiseAssertionFailure(const char* File, int Line)
{
    throw EProgramError(QString(CommonTexts::AssertionFormat)
                            .arg(CommonTexts::AssertionFailed, QString::fromUtf8(File))
                            .arg(Line));
}
