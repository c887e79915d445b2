// The expander's settings dialog over temporary XDG directories: its two buttons follow the
// association when the application is idle, and each outcome is told in a message box.

#include "common/ui/GuardedApplication.h"
#include "common/ui/MessageBox.h"
#include "expander/window/FormSetting.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Fillora;

namespace {

using TShownBox = QPair<QMessageBox::Icon, QString>;

} // namespace

class TestExpanderSettingForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ButtonsFollowTheAssociation();
    void OkAndCancelCloseTheModalDialog_data();
    void OkAndCancelCloseTheModalDialog();
    void FailuresAreTold_data();
    void FailuresAreTold();

private:
    static QPushButton* Button(const TSettingForm& Form, const char* Name)
    {
        return Form.findChild<QPushButton*>(QLatin1String(Name));
    }
    // Once the application has been idle: Add's button enabled and Delete's not, or the other
    // way round.
    static bool ShowsAssociated(const TSettingForm& Form, bool Associated)
    {
        // A loop that waits for its timer goes idle; QTest::qWait never does.
        QEventLoop Loop;
        QTimer::singleShot(10, &Loop, &QEventLoop::quit);
        Loop.exec();
        return Button(Form, "ButtonFileAssocAdd")->isEnabled() == !Associated &&
               Button(Form, "ButtonFileAssocDelete")->isEnabled() == Associated;
    }
    TAssociationDirectories Directories() const
    {
        return {FDirectory->filePath("data"), FDirectory->filePath("config")};
    }

    std::unique_ptr<QTemporaryDir> FDirectory;
    QList<TShownBox> FShown;
};

void TestExpanderSettingForm::init()
{
    FDirectory = std::make_unique<QTemporaryDir>();
    QVERIFY(FDirectory->isValid());
    FShown.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append({Request.Icon, Request.Text});
        return QMessageBox::Ok;
    });
}

void TestExpanderSettingForm::cleanup()
{
    SetMessageBoxHandler({});
}

void TestExpanderSettingForm::ButtonsFollowTheAssociation()
{
    TSettingForm Form(nullptr, Directories());
    Form.show();
    QCOMPARE(Form.windowTitle(), QStringLiteral("設定"));
    QVERIFY(ShowsAssociated(Form, false));

    QTest::mouseClick(Button(Form, "ButtonFileAssocAdd"), Qt::LeftButton);
    QCOMPARE(FShown, (QList<TShownBox>{{QMessageBox::Information, "関連付けを行いました"}}));
    QVERIFY(ShowsAssociated(Form, true));

    // Another program's change shows at the next idle moment.
    const QString Package = FDirectory->filePath("data/mime/packages/file-extension-snippet.xml");
    const QByteArray PackageBytes = ReadFileBytes(Package);
    QVERIFY(QFile::remove(Package));
    QVERIFY(ShowsAssociated(Form, false));
    WriteFileBytes(Package, PackageBytes);
    QVERIFY(ShowsAssociated(Form, true));

    FShown.clear();
    QTest::mouseClick(Button(Form, "ButtonFileAssocDelete"), Qt::LeftButton);
    QCOMPARE(FShown, (QList<TShownBox>{{QMessageBox::Information, "関連付けを解除しました"}}));
    QVERIFY(ShowsAssociated(Form, false));
    QVERIFY(QFileInfo::exists(FDirectory->filePath("data/applications/snippetfile.desktop")));
}

void TestExpanderSettingForm::OkAndCancelCloseTheModalDialog_data()
{
    QTest::addColumn<QByteArray>("CloseButton");
    QTest::addColumn<int>("Result");
    QTest::newRow("Ok") << QByteArray("ButtonOK") << int(QDialog::Accepted);
    QTest::newRow("Cancel") << QByteArray("ButtonCancel") << int(QDialog::Rejected);
}

// As the main window opens it: the association is made inside the modal loop and stays made
// whichever button closes the dialog.
void TestExpanderSettingForm::OkAndCancelCloseTheModalDialog()
{
    QFETCH(QByteArray, CloseButton);
    QFETCH(int, Result);
    TSettingForm Form(nullptr, Directories());
    bool Driven = false;
    QTimer::singleShot(0, &Form, [&] {
        // A failed check must not leave the dialog open for good.
        const auto CloseAnyway = qScopeGuard([&] {
            if (!Driven)
                Form.done(-1);
        });
        QVERIFY(ShowsAssociated(Form, false));
        QTest::mouseClick(Button(Form, "ButtonFileAssocAdd"), Qt::LeftButton);
        QVERIFY(ShowsAssociated(Form, true));
        QTest::mouseClick(Button(Form, CloseButton.constData()), Qt::LeftButton);
        Driven = true;
    });
    QCOMPARE(Form.exec(), Result);
    QVERIFY(Driven);

    TSettingForm Again(nullptr, Directories());
    Again.show();
    QVERIFY(ShowsAssociated(Again, true));
}

void TestExpanderSettingForm::FailuresAreTold_data()
{
    QTest::addColumn<QString>("PlainFile"); // made where a directory belongs
    QTest::addColumn<QByteArray>("ActionName");
    QTest::addColumn<QString>("Message"); // %1: the temporary directory
    QTest::newRow("add without a package directory")
        << "data" << QByteArray("ActionFileAssocAdd") << "関連付けに失敗しました";
    QTest::newRow("delete without a package directory")
        << "data" << QByteArray("ActionFileAssocDelete") << "関連付けの解除に失敗しました";
    QTest::newRow("add without the entry's directory")
        << "data/applications" << QByteArray("ActionFileAssocAdd")
        << "'%1/data/applications/snippetfile.desktop' の設定に失敗しました";
}

void TestExpanderSettingForm::FailuresAreTold()
{
    QFETCH(QString, PlainFile);
    QFETCH(QByteArray, ActionName);
    QFETCH(QString, Message);
    QVERIFY(QDir().mkpath(QFileInfo(FDirectory->filePath(PlainFile)).path()));
    WriteFileBytes(FDirectory->filePath(PlainFile), "");
    TSettingForm Form(nullptr, Directories());
    Form.show();
    QVERIFY(ShowsAssociated(Form, false));

    // Delete's button is disabled without an association, so its action is run directly, from
    // an event as a click runs it, so that the application's guard sees what it raises.
    auto* Action = Form.findChild<QAction*>(QLatin1String(ActionName));
    QTimer::singleShot(0, Action, [Action] {
        Action->setEnabled(true);
        Action->trigger();
    });

    Message.replace(QStringLiteral("%1"), FDirectory->path());
    QTRY_COMPARE(FShown, (QList<TShownBox>{{QMessageBox::Critical, Message}}));
    QVERIFY(Form.isVisible());
}

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestExpanderSettingForm Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestExpanderSettingForm.moc"
