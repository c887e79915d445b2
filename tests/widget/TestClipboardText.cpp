/*
 * Checks that a copy replaces what the clipboard held with exactly the given text, and that rich
 * text arrives as plain text, HTML and RTF together. The tests copy through the program's own
 * functions and read back through QClipboard. They share one clipboard, so each puts there what it
 * needs first.
 */
#include "common/platform/ClipboardManager.h"
#include "common/ui/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

class TestClipboardText : public QObject
{
    Q_OBJECT

private slots:
    void CopiedTextReplacesContentUnchanged_data();
    void CopiedTextReplacesContentUnchanged();
    void RichTextGoesAlongAsHtmlAndRtf();
    void NothingIsKeptWhereTheProcessOwnsNoClipboard();
};

void TestClipboardText::CopiedTextReplacesContentUnchanged_data()
{
    QTest::addColumn<QString>("Text");
    QTest::newRow("Japanese lines, CR LF") << QStringLiteral("日本語のスニペット\r\n二行目\r\n");
    QTest::newRow("outside the BMP, tab, lone LF") << QStringLiteral("𠮷野家\tcafé\nend");
    QTest::newRow("empty") << QString();
}

void TestClipboardText::CopiedTextReplacesContentUnchanged()
{
    QFETCH(QString, Text);
    QClipboard* Clipboard = QGuiApplication::clipboard();
    // With older text in place, a copy that leaves the clipboard alone shows up as "previous", in
    // the empty row too.
    Clipboard->setText(QStringLiteral("previous"));

    CopyTextToClipboard(Text);

    const QMimeData* Data = Clipboard->mimeData(QClipboard::Clipboard);
    // text() is also empty when the clipboard holds no text at all, which the comparison below
    // could not tell from a copied empty string.
    QVERIFY(Data->hasText());
    QCOMPARE(Data->text(), Text);
}

void TestClipboardText::RichTextGoesAlongAsHtmlAndRtf()
{
    const QByteArray Rtf = R"({\rtf1\ansi {\b Bold}\par})";
    CopyToClipboard({QStringLiteral("Bold\n"), QStringLiteral("<b>Bold</b>"), Rtf});

    const QMimeData* Data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QCOMPARE(Data->text(), QStringLiteral("Bold\n"));
    QCOMPARE(Data->html(), QStringLiteral("<b>Bold</b>"));
    QCOMPARE(Data->data(QStringLiteral("text/rtf")), Rtf);
}

// The offscreen platform never owns a clipboard, as a platform without one would not.
void TestClipboardText::NothingIsKeptWhereTheProcessOwnsNoClipboard()
{
    CopyTextToClipboard(QStringLiteral("コピー"));
    QVERIFY(!ClipboardManagerRuns());
    KeepClipboardAfterExit(false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("コピー"));
}

QTEST_MAIN(TestClipboardText)
#include "TestClipboardText.moc"
