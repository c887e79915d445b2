#include "common/ui/Hint.h"

#include <QAction>
#include <QEvent>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

namespace {

// Keeps the whole text of the status bar's last hint, to elide it again when the bar is resized.
// A child of its bar, living as long as the bar.
class THintElider : public QObject
{
public:
    explicit THintElider(QStatusBar& StatusBar) : QObject(&StatusBar), FStatusBar(StatusBar)
    {
        setObjectName(QStringLiteral("HintElider"));
        StatusBar.installEventFilter(this);
    }

    void Show(const QString& Text)
    {
        FText = Text;
        Elide();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Only while the message is still ours: a timed or cleared message stays as it is.
        if (Watched == &FStatusBar && Event->type() == QEvent::Resize && !FText.isEmpty() &&
            FStatusBar.currentMessage() == FShown)
            Elide();
        return QObject::eventFilter(Watched, Event);
    }

private:
    // The room QStatusBar draws its message in: 6 pixels in from the left, and up to the size
    // grip or 12 pixels short of the right edge.
    int MessageWidth() const
    {
        int Right = FStatusBar.width() - 12;
        const QSizeGrip* Grip =
            FStatusBar.findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly);
        if (Grip != nullptr && Grip->isVisible())
            Right = Grip->x();
        return qMax(0, Right - 6);
    }

    void Elide()
    {
        FShown = FStatusBar.fontMetrics().elidedText(FText, Qt::ElideRight, MessageWidth());
        FStatusBar.setToolTip(FShown == FText ? QString() : FText);
        FStatusBar.showMessage(FShown);
    }

    QStatusBar& FStatusBar;
    QString FText;
    QString FShown;
};

} // namespace

QString ShortHint(const QString& Hint)
{
    return Hint.section(QLatin1Char('|'), 0, 0);
}

QString LongHint(const QString& Hint)
{
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

void SetHint(QWidget& Widget, const QString& Hint)
{
    Widget.setToolTip(ShortHint(Hint));
    Widget.setStatusTip(LongHint(Hint));
}

void SetHint(QAction& Action, const QString& Hint)
{
    Action.setToolTip(ShortHint(Hint));
    Action.setStatusTip(LongHint(Hint));
}

void ShowHintInStatusBar(QStatusBar& StatusBar, const QString& Text)
{
    // Found by its name: the class has no meta-object of its own to cast by.
    auto* Elider = static_cast<THintElider*>(
        StatusBar.findChild<QObject*>(QStringLiteral("HintElider"), Qt::FindDirectChildrenOnly));
    if (Elider == nullptr)
        Elider = new THintElider(StatusBar);
    Elider->Show(Text);
}

bool ShowStatusTipInStatusBar(QEvent& Event, QStatusBar* StatusBar)
{
    if (Event.type() != QEvent::StatusTip || StatusBar == nullptr)
        return false;
    ShowHintInStatusBar(*StatusBar, static_cast<QStatusTipEvent&>(Event).tip());
    return true;
}
