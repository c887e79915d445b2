#include "common/ui/FormPlacement.h"

#include "common/core/Errors.h"
#include "common/core/FormPlacementRecord.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

TScreenMetrics PrimaryScreenMetrics()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    PROGRAM_ASSERT(Screen != nullptr);
    return {Screen->geometry().size(), qRound(Screen->logicalDotsPerInch())};
}

// The primary screen comes first in Qt's list.
QList<QRect> AvailableScreenAreas()
{
    QList<QRect> Areas;
    for (const QScreen* Screen : QGuiApplication::screens())
        Areas.append(Screen->availableGeometry());
    return Areas;
}

// The client area without the frame, as both directions use it.
TPlacementRect NormalRect(const QWidget& Form)
{
    // Qt may have recorded no normal geometry (for a widget that is not yet a window, or when
    // the platform maximised it first); the present one is then the best there is.
    const QRect Normal = Form.normalGeometry().isEmpty() ? Form.geometry() : Form.normalGeometry();
    return {Normal.left(), Normal.top(), Normal.left() + Normal.width(),
            Normal.top() + Normal.height()};
}

TWindowShowState ShowStateOf(const QWidget& Form)
{
    if (Form.isMinimized())
        return TWindowShowState::Minimized;
    return Form.isMaximized() ? TWindowShowState::Maximized : TWindowShowState::Normal;
}

Qt::WindowStates WindowStateOf(TWindowShowState State)
{
    switch (State) {
    case TWindowShowState::Minimized:
        return Qt::WindowMinimized;
    case TWindowShowState::Maximized:
        return Qt::WindowMaximized;
    case TWindowShowState::Normal:
        break;
    }
    return Qt::WindowNoState;
}

// The window manager's frame is known only once the window is shown: a restored window whose
// frame then sticks out (a title bar above a client area as large as the screen) is fitted
// again, frame included, so that no edge of the window is out of reach. Lives until then.
class TFrameFitter : public QObject
{
public:
    explicit TFrameFitter(QWidget& Form) : QObject(&Form) { Form.installEventFilter(this); }
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

bool TFrameFitter::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* Form = static_cast<QWidget*>(Watched);
    const QRect Frame = Form->frameGeometry();
    const QRect Client = Form->geometry();
    // The frame comes without an event of its own; by the window's activation it is there.
    const QEvent::Type Type = Event->type();
    if ((Type != QEvent::Move && Type != QEvent::Resize && Type != QEvent::WindowActivate) ||
        !Form->isVisible() || Frame == Client)
        return false;
    // Once only: later moves are the user's.
    deleteLater();
    Form->removeEventFilter(this);
    if (Form->windowState() != Qt::WindowNoState)
        return false;
    const QRect Fitted = FitRectOntoScreens(Frame, AvailableScreenAreas());
    if (Fitted != Frame) {
        const QMargins FrameMargins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                                    Frame.right() - Client.right(),
                                    Frame.bottom() - Client.bottom());
        Form->setGeometry(Fitted.marginsRemoved(FrameMargins));
    }
    return false;
}

} // namespace

TFormPlacement::TFormPlacement(QWidget& Form, const QString& IniFileName)
    : FForm(Form), FIniFile(IniFileName)
{}

void TFormPlacement::AddStoredProperty(const QString& Key, std::function<int()> Read,
                                       std::function<void(int)> Write)
{
    FProperties.append({Key, std::move(Read), std::move(Write)});
}

void TFormPlacement::RestorePlacement()
{
    FRestored = true;
    const std::optional<TPlacementRestore> Restore = ReadFormPlacement(
        FIniFile, Section(), PrimaryScreenMetrics(), NormalRect(FForm), PropertyValues());
    if (!Restore)
        return;
    if (Restore->NormPos) {
        const TPlacementRect& Rect = *Restore->NormPos;
        FForm.setGeometry(FitRectOntoScreens(
            QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top),
            AvailableScreenAreas()));
        new TFrameFitter(FForm);
    }
    const Qt::WindowStates Kept =
        FForm.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    FForm.setWindowState(Kept | WindowStateOf(Restore->ShowState));
    for (qsizetype Index = 0; Index < FProperties.size(); ++Index) {
        if (const std::optional<int> Value = Restore->Values[Index])
            FProperties[Index].Write(*Value);
    }
}

void TFormPlacement::SavePlacement()
{
    if (!FRestored)
        return;
    const TScreenMetrics Screen = PrimaryScreenMetrics();
    // Qt tells no placement flags and no minimised or maximised positions: those keep the
    // record's defaults.
    TFormPlacementRecord Record;
    Record.ShowCmd = ShowCmdOfShowState(ShowStateOf(FForm));
    Record.PixelsPerInch = Screen.PixelsPerInch;
    Record.NormPos = NormalRect(FForm);
    WriteFormPlacement(FIniFile, Section(), Record, Screen.Size, PropertyValues());
}

QString TFormPlacement::Section() const
{
    PROGRAM_ASSERT(!FForm.objectName().isEmpty());
    return FForm.objectName();
}

QList<TStoredValue> TFormPlacement::PropertyValues() const
{
    QList<TStoredValue> Values;
    for (const TStoredProperty& Property : FProperties)
        Values.append({Property.Key, Property.Read()});
    return Values;
}
