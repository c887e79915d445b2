#include "common/ui/HelpWindow.h"

#include "common/core/TextFile.h"
#include "common/ui/GuardedConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {

// The browser is the window itself. Links that leave the guide (http, mailto) go to the
// desktop; anchors and relative links stay here. Esc closes it, as it closes a dialog.
class THelpWindow : public QTextBrowser
{
public:
    THelpWindow()
    {
        setObjectName(QStringLiteral("HelpWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        // Closing the guide must not end a program whose own window waits in the tray.
        setAttribute(Qt::WA_QuitOnClose, false);
        setOpenExternalLinks(true);
        resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 36);
        ConnectGuarded(this, &QTextBrowser::sourceChanged, this,
                       [this] { setWindowTitle(documentTitle()); });
        // A window still open at the end goes before the application does.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
    }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Escape)
            close();
        else
            QTextBrowser::keyPressEvent(Event);
    }
};

} // namespace

void ShowHelp(const QString& HelpFilePath)
{
    // The browser would only warn on the console about a file it cannot read; reading it here
    // first tells the user why.
    LoadFileBytes(HelpFilePath);

    static QPointer<THelpWindow> Window;
    if (!Window)
        Window = new THelpWindow;
    const QUrl Guide = QUrl::fromLocalFile(QFileInfo(HelpFilePath).absoluteFilePath());
    if (!Window->source().matches(Guide, QUrl::RemoveFragment))
        Window->setSource(Guide);
    Window->show();
    Window->raise();
    Window->activateWindow();
}
