/*
 * Drives the version dialog through its own widgets and checks field texts, copied text, links,
 * keys and icon. A version block has to be registered before a form is made, because the fields
 * are filled while the form is constructed. A handler set in init answers message boxes and
 * records each with the clipboard text of that moment, while the callback MakeForm passes to the
 * form records link targets instead of opening them. init and cleanup surround each test row, so
 * recordings, clipboard and registered block start afresh.
 */
#include "common/core/VersionInfo.h"
#include "common/ui/FormVersionInfo.h"
#include "common/ui/LinkLabel.h"
#include "common/ui/MessageBox.h"
#include "common/ui/ProgramIcons.h"
#include "tests/support/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Keys spelled as no generator writes them: the dialog must find them all the same. The product
// version differs from the file version, which the dialog must show.
const TVersionEntries FullBlock = {
    {QStringLiteral("filedescription"), QStringLiteral("スニペットビューア")},
    {QStringLiteral("PRODUCTNAME"), QStringLiteral("Quillary")},
    {QStringLiteral("FileVersion"), QStringLiteral("1.0.0.8")},
    {QStringLiteral("ProductVersion"), QStringLiteral("2.5")},
    {QStringLiteral("legalCopyright"), QStringLiteral("Copyright (C) 2026 The Quillary team")},
    {QStringLiteral("email"), QStringLiteral("dev@example.org")},
    {QStringLiteral("Url"), QStringLiteral("https://quillary.example.org/")},
};

// Defined after FullBlock because objects of one source file are constructed in the order of their
// definitions; placed above it, this would register a block not yet filled.
const TVersionBlockRegistration VersionBlock(FullBlock);

// The text init leaves on the clipboard. Finding it there later shows that nothing was copied,
// which an empty clipboard could not tell from a copy of empty text.
const QString Untouched = QStringLiteral("untouched");

// Reads the text from the widget, so a comparison covers what the user sees and not what the
// version block holds.
QString FieldText(const QWidget& Form, const char* Name)
{
    return Control<QLineEdit>(Form, Name)->text();
}

TLinkLabel* Link(const QWidget& Form, const char* Name)
{
    return Control<TLinkLabel>(Form, Name);
}

// One message box as the handler saw it. The clipboard is captured with the request because
// reading it after the box has closed could not tell whether the copy came before the message.
struct TShownBox
{
    TMessageBoxRequest Request;
    QString Clipboard; // the clipboard's text while the box was up
};

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the rows for the
// slot named the same without that suffix.
class TestVersionInfoForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void FieldsComeFromTheVersionBlock();
    void CopyPutsFiveLinesOnTheClipboardThenSaysSo_data();
    void CopyPutsFiveLinesOnTheClipboardThenSaysSo();
    void ClickOpensTheLinkTarget_data();
    void ClickOpensTheLinkTarget();
    void LinksTurnRedAndUnderlinedUnderThePointer_data();
    void LinksTurnRedAndUnderlinedUnderThePointer();
    void EnterClosesAndEscapeDoesNot();
    void AltCClosesWithoutCopying_data();
    void AltCClosesWithoutCopying();
    void ShowVersionInfoRunsModallyAndFreesTheDialog();
    void ImageIsTheProgramsIcon();

private:
    // FForm keeps ownership; the returned pointer is good until the next MakeForm or cleanup.
    TVersionInfoForm* MakeForm(Qt::CursorShape LinkCursor = Qt::ArrowCursor);

    QList<TShownBox> FShown;
    QStringList FOpened;
    std::unique_ptr<TVersionInfoForm> FForm;
};

void TestVersionInfoForm::init()
{
    // A test may register a block of its own; each starts from the full one.
    TVersionBlockRegistration{FullBlock};
    FShown.clear();
    FOpened.clear();
    // Answering OK at once keeps a test from waiting for a person to close the box.
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append({Request, QGuiApplication::clipboard()->text()});
        return QMessageBox::Ok;
    });
    QGuiApplication::clipboard()->setText(Untouched);
}

void TestVersionInfoForm::cleanup()
{
    // The form goes while the handler is still in place. The handler captures this object, so it
    // must not stay set once the object is gone.
    FForm.reset();
    SetMessageBoxHandler({});
}

TVersionInfoForm* TestVersionInfoForm::MakeForm(Qt::CursorShape LinkCursor)
{
    FForm = std::make_unique<TVersionInfoForm>(
        LinkCursor, [this](const QString& Target) { FOpened.append(Target); });
    return FForm.get();
}

void TestVersionInfoForm::FieldsComeFromTheVersionBlock()
{
    const TVersionInfoForm& Form = *MakeForm();
    QCOMPARE(Form.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(FieldText(Form, "EditFileDescription"), QStringLiteral("スニペットビューア"));
    QCOMPARE(FieldText(Form, "EditProductName"), QStringLiteral("Quillary"));
    QCOMPARE(FieldText(Form, "EditProductVersion"), QStringLiteral("version 1.0.0.8"));
    QCOMPARE(FieldText(Form, "EditLegalCopyright"),
             QStringLiteral("Copyright (C) 2026 The Quillary team"));
    QCOMPARE(Link(Form, "JvLabeEMail")->text(), QStringLiteral("dev@example.org"));
    // The target carries the mailto: prefix, while the label shows the bare address.
    QCOMPARE(Link(Form, "JvLabeEMail")->LinkTarget(), QStringLiteral("mailto:dev@example.org"));
    QCOMPARE(Link(Form, "JvLabelURL")->text(), QStringLiteral("https://quillary.example.org/"));
    QCOMPARE(Link(Form, "JvLabelURL")->LinkTarget(),
             QStringLiteral("https://quillary.example.org/"));
}

void TestVersionInfoForm::CopyPutsFiveLinesOnTheClipboardThenSaysSo_data()
{
    QTest::addColumn<TVersionEntries>("Block");
    QTest::addColumn<QString>("ProductNameTyped");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("as read") << FullBlock << QString()
                             << QStringLiteral("スニペットビューア\n"
                                               "Quillary version 1.0.0.8\n"
                                               "Copyright (C) 2026 The Quillary team\n"
                                               "EMail： dev@example.org\n"
                                               "URL： https://quillary.example.org/\n");
    // The typed suffix is not in the block, so finding it in the copy proves that the text is
    // taken from the edit field.
    QTest::newRow("product name edited") << FullBlock << QStringLiteral(" Pro")
                                         << QStringLiteral("スニペットビューア\n"
                                                           "Quillary Pro version 1.0.0.8\n"
                                                           "Copyright (C) 2026 The Quillary team\n"
                                                           "EMail： dev@example.org\n"
                                                           "URL： https://quillary.example.org/\n");
    // Missing entries shorten lines but drop none: an empty name, the joining space and "version "
    // without a number give " version ".
    QTest::newRow("no block at all") << TVersionEntries() << QString()
                                     << QStringLiteral("\n"
                                                       " version \n"
                                                       "\n"
                                                       "EMail： \n"
                                                       "URL： \n");
}

void TestVersionInfoForm::CopyPutsFiveLinesOnTheClipboardThenSaysSo()
{
    QFETCH(TVersionEntries, Block);
    QFETCH(QString, ProductNameTyped);
    QFETCH(QString, Expected);
    // The temporary dies at the end of this statement, yet its block must stay registered for the
    // form made next.
    TVersionBlockRegistration{Block};
    TVersionInfoForm& Form = *MakeForm();
    QVERIFY(ShowAndActivate(Form));
    if (!ProductNameTyped.isEmpty()) {
        auto* ProductName = Control<QLineEdit>(Form, "EditProductName");
        ProductName->setFocus();
        // Moves the caret behind "Quillary" without selecting, so that the keys append " Pro"
        // instead of replacing the name.
        ProductName->end(false);
        QTest::keyClicks(ProductName, ProductNameTyped);
    }

    QTest::mouseClick(Control<QPushButton>(Form, "ButtonCopy"), Qt::LeftButton);

    QCOMPARE(QGuiApplication::clipboard()->text(), Expected);
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Request.Icon, QMessageBox::Information);
    QCOMPARE(FShown[0].Request.Text, QStringLiteral("情報をクリップボードにコピーしました。"));
    QCOMPARE(FShown[0].Request.Buttons, QMessageBox::Ok);
    // The copied text was already there while the box was up, so the message never announces a
    // copy still to come.
    QCOMPARE(FShown[0].Clipboard, Expected);
    QVERIFY(Form.isVisible());
}

void TestVersionInfoForm::ClickOpensTheLinkTarget_data()
{
    QTest::addColumn<TVersionEntries>("Block");
    QTest::addColumn<QStringList>("Opened");
    QTest::newRow("both addresses") << FullBlock
                                    << QStringList{QStringLiteral("mailto:dev@example.org"),
                                                   QStringLiteral("https://quillary.example.org/")};
    // An empty new message still makes sense; an empty home page opens nothing.
    QTest::newRow("no addresses") << TVersionEntries{{QStringLiteral("ProductName"),
                                                      QStringLiteral("Quillary")}}
                                  << QStringList{QStringLiteral("mailto:")};
}

void TestVersionInfoForm::ClickOpensTheLinkTarget()
{
    QFETCH(TVersionEntries, Block);
    QFETCH(QStringList, Opened);
    TVersionBlockRegistration{Block};
    TVersionInfoForm& Form = *MakeForm();
    QVERIFY(ShowAndActivate(Form));

    // Mail first, then home page: FOpened keeps the order of the clicks, and the rows list their
    // targets in that order.
    QTest::mouseClick(Link(Form, "JvLabeEMail"), Qt::LeftButton);
    QTest::mouseClick(Link(Form, "JvLabelURL"), Qt::LeftButton);
    QCOMPARE(FOpened, Opened);

    // A press that leaves the link before its release opens nothing.
    TLinkLabel* EMail = Link(Form, "JvLabeEMail");
    QTest::mousePress(EMail, Qt::LeftButton);
    // Five pixels past the right edge lies outside the label, so press and release do not make a
    // click, and the list stays as the two clicks left it.
    QTest::mouseRelease(EMail, Qt::LeftButton, {}, QPoint(EMail->width() + 5, 1));
    QCOMPARE(FOpened, Opened);
}

void TestVersionInfoForm::LinksTurnRedAndUnderlinedUnderThePointer_data()
{
    QTest::addColumn<Qt::CursorShape>("LinkCursor");
    QTest::newRow("viewer: arrow") << Qt::ArrowCursor;
    QTest::newRow("expander: hand") << Qt::PointingHandCursor;
}

void TestVersionInfoForm::LinksTurnRedAndUnderlinedUnderThePointer()
{
    QFETCH(Qt::CursorShape, LinkCursor);
    const TVersionInfoForm& Form = *MakeForm(LinkCursor);
    for (const char* Name : {"JvLabeEMail", "JvLabelURL"}) {
        TLinkLabel* Label = Link(Form, Name);
        QCOMPARE(Label->cursor().shape(), LinkCursor);
        QCOMPARE(Label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(!Label->font().underline());
        // The size is checked again under the pointer, because a font replaced to add the
        // underline could lose its 16 pixels.
        QCOMPARE(Label->font().pixelSize(), 16);

        // The event is sent by hand, so the result does not depend on where the real pointer is.
        // sendEvent returns after delivery, and the colour can be compared at once.
        QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(Label, &Enter);
        QCOMPARE(Label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(Label->font().underline());
        QCOMPARE(Label->font().pixelSize(), 16);

        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(Label, &Leave);
        QCOMPARE(Label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(!Label->font().underline());
    }
}

void TestVersionInfoForm::EnterClosesAndEscapeDoesNot()
{
    TVersionInfoForm& Form = *MakeForm();
    QVERIFY(ShowAndActivate(Form));
    auto* Close = Control<QPushButton>(Form, "ButtonClose");
    QVERIFY(Close->isDefault());
    // Focus arrives with window activation, possibly through later events, hence the waiting
    // comparison. The key clicks below need a focus widget.
    QTRY_COMPARE(QApplication::focusWidget(), Close);

    // A plain QDialog rejects itself on Escape; this dialog must stay open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(Form.isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!Form.isVisible());
    QCOMPARE(Form.result(), int(QDialog::Accepted));
}

void TestVersionInfoForm::AltCClosesWithoutCopying_data()
{
    QTest::addColumn<QString>("Focus");
    QTest::newRow("on Close") << "ButtonClose";
    QTest::newRow("on Copy") << "ButtonCopy";
}

// "&Copy" and "&Close" show the same access key: it is the main button's.
void TestVersionInfoForm::AltCClosesWithoutCopying()
{
    QFETCH(QString, Focus);
    TVersionInfoForm& Form = *MakeForm();
    QVERIFY(ShowAndActivate(Form));
    auto* Target = Form.findChild<QPushButton*>(Focus);
    Target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Target);

    // Two buttons claim Alt+C, and Qt by itself answers such an ambiguous key by moving the focus
    // between them. The rows start from either button, so the outcome must not depend on the
    // focus.
    QTest::keyClick(Target, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!Form.isVisible());
    QCOMPARE(Form.result(), int(QDialog::Accepted));
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
    QVERIFY(FShown.isEmpty());
}

void TestVersionInfoForm::ShowVersionInfoRunsModallyAndFreesTheDialog()
{
    QWidget Owner;
    QPointer<TVersionInfoForm> Shown;
    // Starts as a shape the dialog is not asked for, so the later comparison fails if the callback
    // never read the label.
    Qt::CursorShape LinkCursor = Qt::BlankCursor;
    QString ProductName;
    // ShowVersionInfo returns only when its dialog has closed, so the checks inside it are queued
    // beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, &Owner, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        Shown = qobject_cast<TVersionInfoForm*>(Modal);
        // Some other modal widget is closed, since otherwise the call below would not return and
        // the test would hang.
        if (Shown == nullptr) {
            if (Modal != nullptr)
                Modal->close();
            return;
        }
        LinkCursor = Link(*Shown, "JvLabelURL")->cursor().shape();
        ProductName = FieldText(*Shown, "EditProductName");
        QTest::keyClick(Shown->focusWidget(), Qt::Key_Return);
    });

    ShowVersionInfo(&Owner, Qt::PointingHandCursor);

    // QPointer turns null when its object is destroyed. It would also be null had no dialog
    // appeared; the cursor and the name compared next rule that out.
    QVERIFY(Shown.isNull());
    QCOMPARE(LinkCursor, Qt::PointingHandCursor);
    QCOMPARE(ProductName, QStringLiteral("Quillary"));
    QVERIFY(FOpened.isEmpty());
}

// The dialog serves both programs, so its picture is the owner's icon, else the application's.
void TestVersionInfoForm::ImageIsTheProgramsIcon()
{
    const auto Shown = [](const QWidget& Form) {
        return Control<QLabel>(Form, "Image1")->pixmap().toImage();
    };
    const QIcon Viewer = ProgramIcon(TProgramKind::Viewer);
    const QIcon Expander = ProgramIcon(TProgramKind::Expander);

    // MakeForm gives the form no owner, so the application's icon is the one to show.
    QApplication::setWindowIcon(Viewer);
    QCOMPARE(Shown(*MakeForm()), Viewer.pixmap(32).toImage());

    QWidget Owner;
    Owner.setWindowIcon(Expander);
    // The application still has the viewer's icon here, so the expander's picture can only come
    // from the owner.
    const TVersionInfoForm Owned(Qt::ArrowCursor, OpenLinkWithDesktop, &Owner);
    QCOMPARE(Shown(Owned), Expander.pixmap(32).toImage());
    // The application icon is shared by the whole process and would otherwise reach forms made
    // later.
    QApplication::setWindowIcon(QIcon());
}

// Supplies main with an application object. The .moc include below is needed because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TestVersionInfoForm)
#include "TestVersionInfoForm.moc"
