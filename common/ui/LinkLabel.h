#pragma once

// A caption that stands for an address (an e-mail link, a home page) and opens it when
// clicked. It is blue, and red and underlined while the pointer is over it; the pointer's shape
// is the owner's choice. The desktop's answer is not examined: an address that nothing can
// open does nothing visible.

#include <QLabel>
#include <QString>
#include <functional>

class QEnterEvent;
class QMouseEvent;

// Hands an address to whatever opens it.
using TLinkOpener = std::function<void(const QString& Target)>;

// The desktop's "open" for an address: a mailto: address starts the mail program, a web address
// the browser.
void OpenLinkWithDesktop(const QString& Target);

class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(TLinkOpener OpenLink = OpenLinkWithDesktop, QWidget* Parent = nullptr);

    // What a click opens; an empty target makes a click do nothing.
    QString LinkTarget() const { return FLinkTarget; }
    void SetLinkTarget(const QString& Target) { FLinkTarget = Target; }

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void SetHot(bool Hot);

    TLinkOpener FOpenLink;
    QString FLinkTarget;
};
