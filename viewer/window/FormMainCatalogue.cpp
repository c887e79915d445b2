// The catalogue on screen: what the show-and-type cycle asks of the window, and the handlers
// that feed the cycle from the keyword boxes and the tree's selection.

#include "common/core/DirectoryWatch.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/GuardedConnection.h"
#include "common/ui/MessageBox.h"
#include "common/ui/RichTextFile.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetTreeModel.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/window/FormMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTreeView>

namespace Quillary {

// Every narrowing's keywords and count, for those who cannot read the window, such as the
// desktop tests.
Q_LOGGING_CATEGORY(LogNarrowing, "quillary.narrowing", QtWarningMsg)
// Every scan, and the directory watch that spares them.
Q_LOGGING_CATEGORY(LogScan, "quillary.scan", QtWarningMsg)

void TMainForm::QueueTurn(TShowAndTypeCycle::TTurn Turn)
{
    SingleShotGuarded(0, this, [this, Turn] { FCycle.Turn(Turn); });
}

bool TMainForm::IsShown() const
{
    return isVisible();
}

bool TMainForm::IsModalOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void TMainForm::ClearView()
{
    FCatalogue.ClearSnippetTree();
    LabelFound->clear();
    ClearPreview();
    {
        // The history list stays; the keyword box's change covers this box too.
        const QSignalBlocker Blocker(ComboBoxWord2);
        ComboBoxWord2->setEditText(QString());
    }
    ClearKeyword();
}

void TMainForm::ClearKeyword()
{
    // An already empty box raises no change, yet the tree is narrowed on every clear.
    if (ComboBoxWord1->text().isEmpty())
        ComboBoxWord1Change();
    else
        ComboBoxWord1->clear();
    ComboBoxWord1->setFocus();
}

bool TMainForm::IsCatalogueCurrent()
{
    const bool Current = FFreshness->IsCurrent();
    qCInfo(LogScan) << (Current ? "current, no scan" : "outdated");
    return Current;
}

void TMainForm::ScanSnippetFiles()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto RestoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TDirectoryWatch* Watch = FFreshness->ScanStarting();
    // An error raised here leaves the watch as a failed scan does.
    auto Failed = qScopeGuard([this] { FFreshness->ScanFailed(); });
    if (!FCatalogue.ScanSnippetFiles(FSetting->BaseDirectory(), FSetting->FileMask(), Watch)) {
        ShowErrorBox(ViewerTexts::SearchFailed);
        return;
    }
    Failed.dismiss();
    qCInfo(LogScan) << "scan:" << FCatalogue.AllSnippetList().Count()
                    << "snippets, watched:" << (Watch != nullptr && !Watch->HasFailed());
    if (const int Unreadable = FCatalogue.UnreadableFolders(); Unreadable > 0)
        ShowHintInStatusBar(ViewerTexts::UnreadableFoldersFormat.arg(Unreadable));
}

void TMainForm::DirectoryWatchFailed(const QString& Reason)
{
    qCInfo(LogScan) << "watch failed:" << Reason;
    ShowHintInStatusBar(ViewerTexts::WatchFailedFormat.arg(Reason));
}

void TMainForm::RefreshSnippetTree()
{
    FCatalogue.RefreshSnippetTree(ComboBoxWord1->text(), ComboBoxWord2->currentText(),
                                  FSetting->BaseDirectory());
    TreeViewSnippets->expandAll();
    const QString Found = NarrowedCountText(FCatalogue.NarrowedSnippetList().Count());
    LabelFound->setText(Found);
    qCInfo(LogNarrowing) << "keywords:" << ComboBoxWord1->text() << ComboBoxWord2->currentText()
                         << "found:" << qUtf8Printable(Found);
}

void TMainForm::PreviewSelection()
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    if (Selected == nullptr || !Selected->IsSnippet()) {
        ClearPreview();
        return;
    }
    // A file that cannot be read leaves the last preview in place; the typing goes on.
    RunGuarded([&] { LoadPreview(Selected->Path()); });
}

void TMainForm::SelectSnippet(const QString& Path)
{
    const QModelIndex Node =
        FCatalogue.TreeModel().IndexOfSnippet(FCatalogue.AllSnippetList().Find(Path));
    if (Node.isValid())
        FCatalogue.SelectionModel().setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
}

QString TMainForm::SelectedSnippetPath() const
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    return Selected != nullptr && Selected->IsSnippet() ? Selected->Path() : QString();
}

void TMainForm::UseSnippet(const QString& Path)
{
    UseSnippet(FCatalogue.AllSnippetList().Find(Path));
}

void TMainForm::ComboBoxWord1Change()
{
    FCycle.KeywordsChanged(QGuiApplication::mouseButtons() != Qt::NoButton);
}

void TMainForm::TreeViewSnippetsChange()
{
    FCycle.SelectionChanged();
}

void TMainForm::ActionReloadExecute()
{
    FCycle.Rescan();
}

void TMainForm::LoadPreview(const QString& Path)
{
    const QFileInfo Info(Path);
    if (Path == FPreviewPath && Info.exists() && Info.lastModified() == FPreviewModified &&
        Info.size() == FPreviewSize)
        return;
    FPreviewPath.clear();
    LoadRichOrPlainPreview(Path, *RichEditPreview->document());
    FPreviewPath = Path;
    FPreviewModified = Info.lastModified();
    FPreviewSize = Info.size();
}

void TMainForm::ClearPreview()
{
    RichEditPreview->clear();
    FPreviewPath.clear();
}

} // namespace Quillary
