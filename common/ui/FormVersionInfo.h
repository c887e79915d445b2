#pragma once

// The version dialog of both programs: what the running executable's version block says about
// the program and who made it, links to the author's e-mail address and home page, and a copy of
// it all for the clipboard. It is created for each showing and gone when it closes. A copy the
// clipboard refuses raises EProgramError, which the event guard shows.

#include "common/ui/LinkLabel.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TVersionInfoForm : public QDialog
{
    Q_OBJECT

public:
    // LinkCursor is the pointer over the two links; OpenLink is handed their targets.
    explicit TVersionInfoForm(Qt::CursorShape LinkCursor,
                              TLinkOpener OpenLink = OpenLinkWithDesktop,
                              QWidget* Parent = nullptr);

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void CreateControls(Qt::CursorShape LinkCursor, const TLinkOpener& OpenLink);
    void FormCreate();
    void FormShow();
    void ButtonCopyClick();

    QLabel* Image1 = nullptr;
    QLineEdit* EditFileDescription = nullptr;
    QLineEdit* EditProductName = nullptr;
    QLineEdit* EditProductVersion = nullptr;
    QLineEdit* EditLegalCopyright = nullptr;
    QLabel* LabelEMail = nullptr;
    TLinkLabel* JvLabeEMail = nullptr;
    QLabel* LabelURL = nullptr;
    TLinkLabel* JvLabelURL = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QPushButton* ButtonClose = nullptr;
};

// Shows the dialog modally over Parent and frees it when it closes. The programs differ only in
// LinkCursor: the expander shows the hand over the links, the viewer the arrow.
void ShowVersionInfo(QWidget* Parent, Qt::CursorShape LinkCursor);
