/*
 * Checks that the text read from a QTextDocument keeps its characters, with line ends written as
 * the caller asks.
 */
#include "common/ui/DocumentText.h"

#include <QTest>
#include <QTextDocument>

// What a text box holds is what the user wrote, every character of it.
class TestDocumentText : public QObject
{
    Q_OBJECT

private slots:
    void KeepsEveryCharacter_data();
    void KeepsEveryCharacter();
};

void TestDocumentText::KeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("Written");
    QTest::addColumn<QString>("Text");
    // QTextDocument::toPlainText would turn U+00A0 into an ordinary space.
    QTest::newRow("no-break space") << QStringLiteral("A\u00A0B") << QStringLiteral("A\u00A0B");
    QTest::newRow("lines") << "a\nb\n"
                           << "a\r\nb\r\n";
    // U+2028 breaks a line without starting a new block, yet must come out as the same line end as
    // a block does.
    QTest::newRow("line break inside a block")
        << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
    QTest::newRow("empty") << ""
                           << "";
}

void TestDocumentText::KeepsEveryCharacter()
{
    QFETCH(QString, Written);
    QFETCH(QString, Text);
    QTextDocument Document;
    Document.setPlainText(Written);
    QCOMPARE(DocumentText(Document, QStringLiteral("\r\n")), Text);
}

QTEST_MAIN(TestDocumentText)

#include "TestDocumentText.moc"
