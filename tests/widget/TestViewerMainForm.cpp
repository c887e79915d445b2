#include "FormMain.h"
#include "GuardedApplication.h"
#include "MessageBox.h"
#include "UnitCommon.h"
#include "VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const TVersionBlockRegistration
    VersionBlock({{QStringLiteral("ProductName"), QStringLiteral("Quillary")}});

} // namespace

// The window keeps its files next to the running executable, here the test's own.
class TestViewerMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void FirstStartWritesSettingsAndTakesItsCaption();
    void UnwritableSettingsAreReportedAndTheWindowStillComesUp();

private:
    void RemoveFilesBesideExecutable();
    QList<TMessageBoxRequest> FShown;
};

void TestViewerMainForm::RemoveFilesBesideExecutable()
{
    const QString Ini = GetIniFilePath();
    if (QFileInfo(Ini).isDir())
        QDir(Ini).removeRecursively();
    QFile::remove(Ini);
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/snippet")).removeRecursively();
}

void TestViewerMainForm::init()
{
    RemoveFilesBesideExecutable();
    FShown.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& Request) {
        FShown.append(Request);
        return QMessageBox::Ok;
    });
}

void TestViewerMainForm::cleanup()
{
    SetMessageBoxHandler({});
    RemoveFilesBesideExecutable();
}

void TestViewerMainForm::FirstStartWritesSettingsAndTakesItsCaption()
{
    TMainForm Form;
    QCOMPARE(Form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(Form.windowTitle(), QStringLiteral("Quillary"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillary"));
    QVERIFY(FShown.isEmpty());
    QVERIFY(QFileInfo(GetIniFilePath()).isFile());
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/snippet")).isDir());
}

void TestViewerMainForm::UnwritableSettingsAreReportedAndTheWindowStillComesUp()
{
    // A directory in the INI file's place refuses the first-run write, also for root.
    QVERIFY(QDir().mkpath(GetIniFilePath()));
    QCoreApplication::setApplicationName(QStringLiteral("before"));

    TMainForm Form;
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown[0].Icon, QMessageBox::Critical);
    QCOMPARE(FShown[0].Text, GetIniFilePath() + QStringLiteral(" に書き込めません"));
    // The steps after the failed one are skipped.
    QVERIFY(Form.windowTitle().isEmpty());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("before"));
}

int main(int Argc, char** Argv)
{
    TGuardedApplication Application(Argc, Argv);
    TestViewerMainForm Test;
    return QTest::qExec(&Test, Argc, Argv);
}

#include "TestViewerMainForm.moc"
