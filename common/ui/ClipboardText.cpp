#include "common/ui/ClipboardText.h"

#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/ui/TerminationRequests.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CopyToClipboard(const TClipboardContent& Content)
{
    auto* Data = new QMimeData;
    Data->setText(Content.Text);
    if (!Content.Html.isEmpty())
        Data->setHtml(Content.Html);
    if (!Content.RichText.isEmpty())
        Data->setData(QStringLiteral("text/rtf"), Content.RichText);
    QClipboard* Clipboard = QGuiApplication::clipboard();
    Clipboard->setMimeData(Data, QClipboard::Clipboard);
    // Qt reports no failure; a clipboard that refused still holds another program's text.
    if (Clipboard->text(QClipboard::Clipboard) != Content.Text)
        throw EProgramError(
            CommonTexts::CannotOpenClipboard.arg(CommonTexts::ClipboardRefusedText));
}

void CopyTextToClipboard(const QString& Text)
{
    CopyToClipboard({Text, QString(), QByteArray()});
}

void KeepClipboardAfterExit(bool ClipboardManagerRuns)
{
    // The manager is handed the text when the application object goes.
    if (ClipboardManagerRuns)
        return;
    const QClipboard* Clipboard = QGuiApplication::clipboard();
    // Events are waited for here rather than in an event loop, which a quit request left over
    // from the ended loop would end at once. Losing the clipboard is such an event.
    // A request to end that comes while waiting is obeyed; the one that ended the loop is not.
    const int RequestsBefore = TerminationRequestCount();
    while (Clipboard->ownsClipboard() && TerminationRequestCount() == RequestsBefore)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
