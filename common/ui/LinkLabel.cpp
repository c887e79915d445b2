#include "common/ui/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

void OpenLinkWithDesktop(const QString& Target)
{
    // Not examined: a link that cannot be opened simply does nothing.
    QDesktopServices::openUrl(QUrl(Target));
}

TLinkLabel::TLinkLabel(TLinkOpener OpenLink, QWidget* Parent)
    : QLabel(Parent), FOpenLink(std::move(OpenLink))
{
    // An address is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    SetHot(false);
}

void TLinkLabel::enterEvent(QEnterEvent* Event)
{
    SetHot(true);
    QLabel::enterEvent(Event);
}

void TLinkLabel::leaveEvent(QEvent* Event)
{
    SetHot(false);
    QLabel::leaveEvent(Event);
}

void TLinkLabel::mousePressEvent(QMouseEvent* Event)
{
    // Accepted, so that the release comes here too.
    if (Event->button() == Qt::LeftButton)
        Event->accept();
    else
        QLabel::mousePressEvent(Event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // A press that slides off the link before the release opens nothing, as with a button.
    const bool Clicked =
        Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    if (Clicked && !FLinkTarget.isEmpty())
        FOpenLink(FLinkTarget);
    QLabel::mouseReleaseEvent(Event);
}

void TLinkLabel::SetHot(bool Hot)
{
    QPalette Palette = palette();
    Palette.setColor(QPalette::WindowText, Hot ? Qt::red : Qt::blue);
    setPalette(Palette);
    QFont Font = font();
    Font.setUnderline(Hot);
    setFont(Font);
}
