/*
 * Checks the folder choice of the directory box, started by its action or by Alt+Down. A function
 * set in place of the folder dialog records the parent and start directory it is given and answers
 * with the row's choice, where an empty string stands for cancelling. The box must then take over
 * the choice as one change, or stay as it was.
 */
#include "common/ui/DirectoryBox.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

enum TTrigger
{
    ButtonClick,
    AltDown,
};

} // namespace

class TestDirectoryBox : public QObject
{
    Q_OBJECT

private slots:
    void FolderDialogStartsAtTheTextAndReplacesIt_data();
    void FolderDialogStartsAtTheTextAndReplacesIt();
};

void TestDirectoryBox::FolderDialogStartsAtTheTextAndReplacesIt_data()
{
    QTest::addColumn<int>("Trigger");
    QTest::addColumn<QString>("Chosen");

    QTest::newRow("button, chosen") << int(ButtonClick) << "/home/user/snippet";
    QTest::newRow("button, cancelled") << int(ButtonClick) << "";
    QTest::newRow("Alt+Down, chosen") << int(AltDown) << "/srv/snippet";
}

void TestDirectoryBox::FolderDialogStartsAtTheTextAndReplacesIt()
{
    QFETCH(int, Trigger);
    QFETCH(QString, Chosen);
    const QString Typed = QStringLiteral("/tmp/typed");

    TDirectoryBox Box;
    Box.show();
    QApplication::setActiveWindow(&Box);
    QVERIFY(QTest::qWaitForWindowActive(&Box));
    // Typed and not set with setText, which would clear the undo history that the last check
    // needs.
    QTest::keyClicks(&Box, Typed);
    QList<std::pair<QWidget*, QString>> Asked;
    Box.SetFolderDialog([&](QWidget* Parent, const QString& StartDirectory) {
        Asked.append({Parent, StartDirectory});
        return Chosen;
    });
    // Created after the typing, so it counts only the change made by the choice.
    QSignalSpy Changed(&Box, &QLineEdit::textChanged);

    if (Trigger == ButtonClick)
        Box.BrowseAction()->trigger();
    else
        QTest::keyClick(&Box, Qt::Key_Down, Qt::AltModifier);

    QCOMPARE(Asked.size(), 1);
    QCOMPARE(Asked[0].first, &Box);
    QCOMPARE(Asked[0].second, Typed);
    if (Chosen.isEmpty()) {
        QCOMPARE(Box.text(), Typed);
        QVERIFY(Changed.isEmpty());
        return;
    }
    QCOMPARE(Box.text(), Chosen);
    QCOMPARE(Changed.size(), 1);
    QCOMPARE(Changed[0][0].toString(), Chosen);
    // The choice is an edit like typing, so it can be taken back.
    Box.undo();
    QCOMPARE(Box.text(), Typed);
}

QTEST_MAIN(TestDirectoryBox)
#include "TestDirectoryBox.moc"
