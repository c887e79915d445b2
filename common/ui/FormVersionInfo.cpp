/*
 * Shows the executable's version details in a fixed-size modal dialog and copies them as text.
 * Construction has two steps: CreateControls builds and lays out empty fields, then FormCreate
 * fills them from the version block and sets the link targets. From then on the widgets themselves
 * hold the data, and ButtonCopyClick reads it back from them instead of asking the version block
 * again. Showing the dialog moves the focus to the Close button.
 */
#include "common/ui/FormVersionInfo.h"

#include "common/core/CommonTexts.h"
#include "common/core/UnitCommon.h"
#include "common/core/VersionInfo.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/MessageBox.h"
#include "common/ui/NamedFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 32;

// The pixel size set here replaces whatever size the font lookup gave, so text keeps its
// proportion to the dialog's fixed pixel dimensions.
QFont DialogFont(int PixelSize, bool Bold = false)
{
    QFont Font = NamedFontOrDesktop(QStringLiteral("Tahoma"), 8);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}

// Reads like a label: no frame, the dialog's colour, no place in the tab order. It stays
// editable, so that the user can select its text and Copy takes whatever it holds.
QLineEdit* CreateInfoField(const QString& Name, int PixelSize)
{
    auto* Edit = new QLineEdit;
    Edit->setObjectName(Name);
    Edit->setFrame(false);
    Edit->setFocusPolicy(Qt::ClickFocus);
    Edit->setFont(DialogFont(PixelSize));
    // A line edit paints its background with the Base role, so giving that role the Window colour
    // makes the field blend into the dialog.
    QPalette Palette = Edit->palette();
    Palette.setColor(QPalette::Base, Palette.color(QPalette::Window));
    Edit->setPalette(Palette);
    return Edit;
}

QLabel* CreateCaption(const QString& Name, const QString& Caption)
{
    auto* Label = new QLabel(Caption);
    Label->setObjectName(Name);
    Label->setTextFormat(Qt::PlainText);
    Label->setFont(DialogFont(16, true));
    return Label;
}

// The link starts without text or target; FormCreate supplies both.
TLinkLabel* CreateLink(const QString& Name, Qt::CursorShape Cursor, const TLinkOpener& OpenLink)
{
    auto* Link = new TLinkLabel(OpenLink);
    Link->setObjectName(Name);
    Link->setFont(DialogFont(16));
    Link->setCursor(Cursor);
    return Link;
}

QPushButton* CreateButton(const QString& Name, const QString& Caption)
{
    auto* Button = new QPushButton(Caption);
    Button->setObjectName(Name);
    return Button;
}

} // namespace

TVersionInfoForm::TVersionInfoForm(Qt::CursorShape LinkCursor, TLinkOpener OpenLink,
                                   QWidget* Parent)
    : QDialog(Parent)
{
    // The order matters: FormCreate writes through the member pointers, which are null until
    // CreateControls has run.
    CreateControls(LinkCursor, OpenLink);
    FormCreate();
}

void TVersionInfoForm::CreateControls(Qt::CursorShape LinkCursor, const TLinkOpener& OpenLink)
{
    setObjectName(QStringLiteral("VersionInfoForm"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(DialogFont(11));
    // The size must be set before the move below, which takes half of it from the screen's centre.
    // On an available area of 1920 x 1080 at the origin, the centre (959, 539) less (296, 127)
    // puts the dialog at (663, 412).
    setFixedSize(594, 256);
    // On the screen's centre rather than over the owner, which may wait hidden in the tray.
    move(screen()->availableGeometry().center() - rect().center());

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    EditFileDescription = CreateInfoField(QStringLiteral("EditFileDescription"), 16);
    EditProductName = CreateInfoField(QStringLiteral("EditProductName"), 48);
    EditProductVersion = CreateInfoField(QStringLiteral("EditProductVersion"), 16);
    EditProductVersion->setAlignment(Qt::AlignRight);
    EditLegalCopyright = CreateInfoField(QStringLiteral("EditLegalCopyright"), 16);
    LabelEMail = CreateCaption(QStringLiteral("LabelEMail"), QStringLiteral("EMail： "));
    JvLabeEMail = CreateLink(QStringLiteral("JvLabeEMail"), LinkCursor, OpenLink);
    LabelURL = CreateCaption(QStringLiteral("LabelURL"), QStringLiteral("URL： "));
    JvLabelURL = CreateLink(QStringLiteral("JvLabelURL"), LinkCursor, OpenLink);
    ButtonCopy = CreateButton(QStringLiteral("ButtonCopy"), QStringLiteral("&Copy"));
    ButtonClose = CreateButton(QStringLiteral("ButtonClose"), QStringLiteral("&Close"));
    ButtonClose->setDefault(true);
    // Both captions show Alt+C; two owners would only pass the focus between them, so the key
    // stays the main button's and Copy is reached by Tab or a click.
    ButtonCopy->setShortcut(QKeySequence());

    auto* ProductLine = new QHBoxLayout;
    // The name takes all the spare width, which pushes the version to the right edge; bottom
    // alignment sets the small version text low beside the 48-pixel name.
    ProductLine->addWidget(EditProductName, 1);
    ProductLine->addWidget(EditProductVersion, 0, Qt::AlignBottom);
    auto* Titles = new QVBoxLayout;
    Titles->setSpacing(0);
    Titles->addWidget(EditFileDescription);
    Titles->addLayout(ProductLine);
    auto* Heading = new QHBoxLayout;
    Heading->addWidget(Image1, 0, Qt::AlignTop);
    Heading->addLayout(Titles, 1);

    auto* Links = new QGridLayout;
    Links->addWidget(LabelEMail, 0, 0);
    Links->addWidget(JvLabeEMail, 0, 1);
    Links->addWidget(LabelURL, 1, 0);
    Links->addWidget(JvLabelURL, 1, 1);
    Links->setColumnStretch(1, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(ButtonCopy);
    Buttons->addWidget(ButtonClose);

    // The widgets above were made without a parent. Adding the nested layouts to this one, which
    // is installed on the dialog, makes the dialog their owner.
    auto* Client = new QVBoxLayout(this);
    Client->addLayout(Heading);
    Client->addWidget(EditLegalCopyright);
    Client->addLayout(Links);
    Client->addStretch(1);
    Client->addLayout(Buttons);

    ConnectGuarded(ButtonCopy, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TVersionInfoForm::FormCreate()
{
    const TVersionInfo Info = TVersionInfo::OfExecutable();
    EditFileDescription->setText(Info.Value(CommonTexts::FileDescriptionKey));
    EditProductName->setText(Info.Value(CommonTexts::ProductNameKey));
    // The file's version, not the product's.
    EditProductVersion->setText(CommonTexts::VersionPrefix +
                                Info.Value(CommonTexts::FileVersionKey));
    EditLegalCopyright->setText(Info.Value(CommonTexts::LegalCopyrightKey));
    JvLabeEMail->setText(Info.Value(CommonTexts::EMailKey));
    // The target is derived from the label's text, so the text has to be set first. The URL below
    // needs no conversion and is its own target.
    JvLabeEMail->SetLinkTarget(GetMailToUrl(JvLabeEMail->text()));
    JvLabelURL->setText(Info.Value(CommonTexts::URLKey));
    JvLabelURL->SetLinkTarget(JvLabelURL->text());
    // The owner's icon, or the application's: the program's own picture either way.
    Image1->setPixmap(windowIcon().pixmap(IconSize));
}

void TVersionInfoForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

void TVersionInfoForm::FormShow()
{
    // Enter closes the dialog at once.
    ButtonClose->setFocus();
}

void TVersionInfoForm::keyPressEvent(QKeyEvent* Event)
{
    // There is no Cancel button for Esc to press.
    if (Event->matches(QKeySequence::Cancel)) {
        // Returning before QDialog::keyPressEvent matters: the base class would reject the dialog
        // on this key.
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TVersionInfoForm::ButtonCopyClick()
{
    const QString LineBreak = GetLineBreak();
    const QString Text = EditFileDescription->text() + LineBreak + EditProductName->text() + u' ' +
                         EditProductVersion->text() + LineBreak + EditLegalCopyright->text() +
                         LineBreak + LabelEMail->text() + JvLabeEMail->text() + LineBreak +
                         LabelURL->text() + JvLabelURL->LinkTarget() + LineBreak;
    // If this raises, the confirmation below is skipped and the guarded connection shows the error
    // instead.
    CopyTextToClipboard(Text);
    ShowMessageBox({QMessageBox::Information, CommonTexts::VersionInfoCopied});
}

void ShowVersionInfo(QWidget* Parent, Qt::CursorShape LinkCursor)
{
    // The dialog lives on the stack; exec blocks until it closes, so it is destroyed on return,
    // before Parent regains control.
    TVersionInfoForm Form(LinkCursor, OpenLinkWithDesktop, Parent);
    Form.exec();
}
