/*
 * Checks ShowHelp, which shows an HTML guide in a text browser window. Tests write small guides to
 * a temporary directory, open them, and find the window again among the application's top-level
 * widgets by its object name. Links meant for the desktop are caught by a recorder that init
 * registers as URL handler; cleanup removes it and closes the windows, so that no test inherits
 * one. The last test opens the real guides and checks their links and the placeholder forms they
 * quote.
 */
#include "common/core/CommonTexts.h"
#include "common/core/Errors.h"
#include "common/ui/HelpWindow.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Stands in for the desktop's "open", so that a test sees which links leave the window.
class TDesktopRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Opened;
    // QDesktopServices calls the handler by its name, "Open", through the meta-object, so it must
    // stay invokable and keep a single QUrl parameter.
    Q_INVOKABLE void Open(const QUrl& Url) { Opened.append(Url); }
};

// Hidden windows are found too, as long as they exist. An empty list therefore means that the
// window was deleted, not just closed.
QList<QTextBrowser*> HelpWindows()
{
    QList<QTextBrowser*> Windows;
    for (QWidget* Widget : QApplication::topLevelWidgets()) {
        if (Widget->objectName() == QStringLiteral("HelpWindow"))
            Windows.append(qobject_cast<QTextBrowser*>(Widget));
    }
    return Windows;
}

// Title and Body go in as they are, so a caller escapes what must not be read as HTML. Both are
// filled in one pass, so a %2 inside Title would not be replaced by Body.
QString Page(const QString& Title, const QString& Body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body>%2</body></html>")
        .arg(Title, Body);
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ShowsTheGuideInAWindowOfItsOwn();
    void ReusedWhileOpenAndClosedByEscape();
    void UnreadableGuideRaises_data();
    void UnreadableGuideRaises();
    void Links_data();
    void Links();
    void ShippedGuides_data();
    void ShippedGuides();

private:
    QString WriteGuide(const QString& Name, const QString& Title, const QString& Body);

    // Shared by the tests of this class, and files stay from one to the next. Links.html is
    // rewritten for each row, while Missing.html must never be written.
    QTemporaryDir FDirectory;
    TDesktopRecorder FDesktop;
};

void TestHelpWindow::init()
{
    QVERIFY(FDirectory.isValid());
    FDesktop.Opened.clear();
    // Without these handlers a followed link would start the real browser or mail program.
    for (const char* Scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(Scheme), &FDesktop, "Open");
}

void TestHelpWindow::cleanup()
{
    for (const char* Scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(Scheme));
    for (QTextBrowser* Window : HelpWindows())
        Window->close();
    // A window that deletes itself on closing does so through a DeferredDelete event. No event
    // loop runs here, so the event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window left over would be reused by the next test and falsify its count.
    QVERIFY(HelpWindows().isEmpty());
}

QString TestHelpWindow::WriteGuide(const QString& Name, const QString& Title, const QString& Body)
{
    // The bytes must be UTF-8, as the charset in the head of Page declares.
    return WriteFileBytes(FDirectory.filePath(Name), Page(Title, Body).toUtf8());
}

void TestHelpWindow::ShowsTheGuideInAWindowOfItsOwn()
{
    ShowHelp(WriteGuide(QStringLiteral("Guide.html"), QStringLiteral("使い方"),
                        QStringLiteral("<p>キーワードで絞り込みます。</p>")));

    QCOMPARE(HelpWindows().size(), 1);
    QTextBrowser* Window = HelpWindows().first();
    QVERIFY(Window->isVisible());
    QVERIFY(Window->isWindow());
    // Not modal, so the program can be used while the guide is open.
    QVERIFY(!Window->isModal());
    QCOMPARE(Window->windowTitle(), QStringLiteral("使い方"));
    QVERIFY(Window->toPlainText().contains(QStringLiteral("キーワードで絞り込みます。")));
}

void TestHelpWindow::ReusedWhileOpenAndClosedByEscape()
{
    QString Body;
    // Long enough to overflow the window; without a scroll range there would be no position to
    // compare.
    for (int Paragraph = 0; Paragraph < 300; ++Paragraph)
        Body += QStringLiteral("<p>段落 %1</p>").arg(Paragraph);
    const QString Guide = WriteGuide(QStringLiteral("Long.html"), QStringLiteral("長い"), Body);

    ShowHelp(Guide);
    QTextBrowser* Window = HelpWindows().first();
    QScrollBar* ScrollBar = Window->verticalScrollBar();
    QVERIFY(ScrollBar->maximum() > 0);
    // Halfway is a position that neither a fresh window nor a reloaded page would have.
    ScrollBar->setValue(ScrollBar->maximum() / 2);

    ShowHelp(Guide);
    // The same pointer as before: the second call brought back the open window instead of making
    // another.
    QCOMPARE(HelpWindows(), QList<QTextBrowser*>{Window});
    QVERIFY(Window->isVisible());
    QCOMPARE(ScrollBar->value(), ScrollBar->maximum() / 2);

    // Inside the program's event loop, where closing the guide, the only window shown, must not
    // end a program whose own window is hidden in the tray.
    QSignalSpy LastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool ClosedByEscape = false;
    // Fires once exec below is running. The key must be pressed inside the loop, as
    // lastWindowClosed and the deferred deletion depend on it.
    QTimer::singleShot(0, Window, [Window, &ClosedByEscape] {
        QTest::keyClick(Window, Qt::Key_Escape);
        // The window can still be asked here, because its deletion waits until control is back in
        // the loop.
        ClosedByEscape = !Window->isVisible();
        // Bound to qApp and not to Window, which may be gone by then; otherwise exec would never
        // return.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QApplication::exec();
    QVERIFY(ClosedByEscape);
    QCOMPARE(LastWindowClosed.count(), 0);
    QVERIFY(HelpWindows().isEmpty());

    // After closing, the guide opens in a new window that starts at the top, unlike the reuse
    // above, which kept its place.
    ShowHelp(Guide);
    QCOMPARE(HelpWindows().size(), 1);
    QVERIFY(HelpWindows().first()->isVisible());
    QCOMPARE(HelpWindows().first()->verticalScrollBar()->value(), 0);
}

void TestHelpWindow::UnreadableGuideRaises_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("IsDirectory");
    QTest::newRow("missing") << "Missing.html" << false;
    // A directory exists under the name but cannot be read as a file, so a mere check for
    // existence would not be enough.
    QTest::newRow("directory") << "Folder.html" << true;
}

void TestHelpWindow::UnreadableGuideRaises()
{
    QFETCH(QString, Name);
    QFETCH(bool, IsDirectory);
    if (IsDirectory)
        QVERIFY(QDir(FDirectory.path()).mkdir(Name));
    const QString Path = FDirectory.filePath(Name);

    try {
        ShowHelp(Path);
        // Reached only when ShowHelp returned without an error.
        QFAIL("no error raised");
    } catch (const EProgramError& Error) {
        // With an empty reason the text shrinks to its fixed part, the path included; trimming
        // drops white space left at its ends.
        const QString Prefix = CommonTexts::CannotOpenFile.arg(Path, QString()).trimmed();
        QVERIFY2(Error.Message().startsWith(Prefix), qPrintable(Error.Message()));
        // More than two characters must follow the fixed part, so that a bare separator does not
        // pass for a reason.
        QVERIFY2(Error.Message().size() > Prefix.size() + 2, "the reason is missing");
    }
    QVERIFY(HelpWindows().isEmpty());
}

void TestHelpWindow::Links_data()
{
    QTest::addColumn<QString>("Href");
    QTest::addColumn<bool>("LeavesTheWindow");
    QTest::addColumn<QString>("ShownFile");
    QTest::addColumn<QString>("ShownTitle");
    // The last two columns say what the window shows afterwards. A link that leaves it must not
    // change the page, so the web and mail rows still expect Links.html.
    QTest::newRow("web page") << "https://example.org/snippets" << true << "Links.html"
                              << "リンク";
    QTest::newRow("mail") << "mailto:someone@example.org" << true << "Links.html"
                          << "リンク";
    QTest::newRow("anchor") << "#later" << false << "Links.html"
                            << "リンク";
    QTest::newRow("relative page") << "Other.html" << false << "Other.html"
                                   << "別のページ";
}

void TestHelpWindow::Links()
{
    QFETCH(QString, Href);
    QFETCH(bool, LeavesTheWindow);
    QFETCH(QString, ShownFile);
    QFETCH(QString, ShownTitle);
    // Written for each row, though only the relative link leads to it.
    WriteGuide(QStringLiteral("Other.html"), QStringLiteral("別のページ"),
               QStringLiteral("<p>別</p>"));
    ShowHelp(WriteGuide(QStringLiteral("Links.html"), QStringLiteral("リンク"),
                        QStringLiteral("<p><a href=\"%1\">先へ</a></p>"
                                       "<h2><a name=\"later\">後の節</a></h2>")
                            .arg(Href.toHtmlEscaped())));
    QTextBrowser* Window = HelpWindows().first();

    // The keyboard reaches a link as the user does: Tab moves to it, Enter follows it.
    QTest::keyClick(Window, Qt::Key_Tab);
    QTest::keyClick(Window, Qt::Key_Return);

    // Compares the whole list, so a link opened twice fails as well as one that stays when it
    // should leave.
    QCOMPARE(FDesktop.Opened, LeavesTheWindow ? QList<QUrl>{QUrl(Href)} : QList<QUrl>{});
    // The fragment is taken off first: after "#later" the source is Links.html#later, which is
    // still the file Links.html.
    QCOMPARE(Window->source().adjusted(QUrl::RemoveFragment),
             QUrl::fromLocalFile(FDirectory.filePath(ShownFile)));
    QCOMPARE(Window->windowTitle(), ShownTitle);
    // Staying on the page is not enough for an anchor: the source must carry its name, "later" for
    // "#later".
    if (Href.startsWith(u'#'))
        QCOMPARE(Window->source().fragment(), Href.mid(1));
}

void TestHelpWindow::ShippedGuides_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Title");
    // HELP_GUIDE_DIR must be a string literal, as the compiler joins it with the file name.
    QTest::newRow("viewer") << HELP_GUIDE_DIR "/Quillary.html"
                            << "Quillary ヘルプ";
    QTest::newRow("expander") << HELP_GUIDE_DIR "/Fillora.html"
                              << "Fillora ヘルプ";
}

// The guides as shipped open with their title, and every link inside a guide leads to a
// place that exists in it.
void TestHelpWindow::ShippedGuides()
{
    QFETCH(QString, Path);
    QFETCH(QString, Title);
    ShowHelp(Path);
    QTextBrowser* Window = HelpWindows().first();
    QCOMPARE(Window->windowTitle(), Title);

    // Links and anchors are gathered first and compared afterwards, since a link may point to a
    // place further down.
    QStringList Targets;
    QStringList Anchors;
    for (QTextBlock Block = Window->document()->begin(); Block.isValid(); Block = Block.next()) {
        for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
            const QTextCharFormat Format = Fragment.fragment().charFormat();
            Anchors += Format.anchorNames();
            if (Format.anchorHref().startsWith(u'#'))
                Targets.append(Format.anchorHref().mid(1));
        }
    }
    // Without a link the loop below would check nothing and still pass.
    QVERIFY(!Targets.isEmpty());
    for (const QString& Target : Targets)
        QVERIFY2(Anchors.contains(Target), qPrintable(Target));

    // The form a guide gives for a placeholder must be one: a name holds ASCII word characters
    // only, so a user who copies the form gets a template.
    static const QRegularExpression GivenForm(QStringLiteral("(\\$\\{[^}]*\\}) ?の(形|入った)"));
    // GivenForm takes whatever stands between the braces, and this stricter pattern then judges
    // it. "${name_1}の形" passes, while "${名前}の形" is found and fails.
    static const QRegularExpression Placeholder(QStringLiteral("^\\$\\{[A-Za-z0-9_]+\\}$"));
    QStringList Forms;
    // Only the first group is kept, the form itself without the words after it.
    for (auto Match = GivenForm.globalMatch(Window->document()->toPlainText()); Match.hasNext();)
        Forms.append(Match.next().captured(1));
    QVERIFY(!Forms.isEmpty());
    for (const QString& Form : Forms)
        QVERIFY2(Placeholder.match(Form).hasMatch(), qPrintable(Form));
}

QTEST_MAIN(TestHelpWindow)
#include "TestHelpWindow.moc"
