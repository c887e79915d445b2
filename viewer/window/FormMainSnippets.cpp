// Using a snippet, and creating, editing and deleting snippet files from the tree.

#include "common/core/Errors.h"
#include "common/core/FileNameBytes.h"
#include "common/core/UnitCommon.h"
#include "common/ui/ClipboardText.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/MessageBox.h"
#include "common/ui/RichTextFile.h"
#include "viewer/ViewerTexts.h"
#include "viewer/catalogue/SnippetSizeLimit.h"
#include "viewer/setting/ClassSetting.h"
#include "viewer/snippet/KeywordHistory.h"
#include "viewer/snippet/SnippetManagement.h"
#include "viewer/snippet/SnippetUse.h"
#include "viewer/window/FormFillora.h"
#include "viewer/window/FormMain.h"

#include <QComboBox>

namespace Quillary {

namespace {

// A rich text snippet is used by its words, as the expander fills them and a plain editor pastes
// them, not by its markup; its formatting goes along for the editors that take it.
TClipboardContent SnippetContent(const TSnippet& Snippet)
{
    RequireSnippetFileSizeWithinLimit(Snippet.Path());
    if (std::optional<TClipboardContent> Rich = ReadRichTextForClipboard(Snippet.Path()))
        return *std::move(Rich);
    return {Snippet.Text(), QString(), QByteArray()};
}

} // namespace

void TMainForm::UseSelectedSnippet()
{
    UseSnippet(FCatalogue.SelectedSnippet());
}

void TMainForm::UseSnippet(const TSnippet* Snippet)
{
    if (Snippet == nullptr || Snippet->IsFolder())
        return;
    // Read once: what is copied is what was looked at for placeholders.
    const TClipboardContent Content = SnippetContent(*Snippet);
    if (HasPlaceholder(Content.Text))
        OpenSnippet(*Snippet);
    else
        CopySnippet(Content);
    AddKeywordHistory();
}

void TMainForm::OpenSnippet(const TSnippet& Snippet)
{
    FDesktopOpen->OpenFile(Snippet.Path());
}

void TMainForm::CopySnippet(const TClipboardContent& Content)
{
    CopyToClipboard(Content);
    if (TrayIcon1->isVisible())
        TrayIcon1->showMessage(QString(), ViewerTexts::CopiedToClipboard,
                               QSystemTrayIcon::Information, 10000);
}

void TMainForm::AddKeywordHistory()
{
    const QString Keyword = ComboBoxWord2->currentText();
    if (Keyword.isEmpty() || KeywordHistoryHolds(KeywordHistory(), Keyword))
        return;
    const QSignalBlocker Blocker(ComboBoxWord2);
    ComboBoxWord2->addItem(Keyword);
}

QStringList TMainForm::KeywordHistory() const
{
    QStringList Entries;
    for (int Index = 0; Index < ComboBoxWord2->count(); ++Index)
        Entries.append(ComboBoxWord2->itemText(Index));
    return Entries;
}

void TMainForm::ActionCreateSnippetExecute()
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr);
    const TNewSnippetPlace Place = NewSnippetPlace(*Selected, FCatalogue.ParentFolder());
    EditSnippet(Place.Directory, QString(), Place.Title);
}

void TMainForm::ActionEditSnippetExecute()
{
    const TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr && Selected->IsSnippet());
    EditSnippet(ExtractDirectory(Selected->Path()), Selected->Path(), Selected->Title());
}

void TMainForm::EditSnippet(const QString& Dir, const QString& Path, const QString& Title)
{
    TFilloraForm FilloraForm;
    FilloraForm.SetBaseDir(FSetting->BaseDirectory());
    FilloraForm.SetDir(Dir);
    FilloraForm.SetPath(Path);
    FilloraForm.SetTitle(Title);
    FilloraForm.SetExt(ExtractExtension(FSetting->FileMask()));
    if (FilloraForm.exec() != QDialog::Accepted)
        return;
    // A file rewritten in place keeps its record; the preview shows what was saved.
    if (FilloraForm.PathHasChanged() && FCatalogue.AddSnippet(FilloraForm.Path()))
        FCycle.CatalogueChanged();
    else
        PreviewSelection();
}

void TMainForm::ActionDeleteSnippetExecute()
{
    TSnippet* Selected = FCatalogue.SelectedSnippet();
    PROGRAM_ASSERT(Selected != nullptr && Selected->IsSnippet());
    if (ShowMessageBox({QMessageBox::Question,
                        ViewerTexts::ConfirmDeleteSnippet + GetLineBreak() +
                            ShownFileName(ExtractFinalComponent(Selected->Path())),
                        QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok)
        return;
    // A refused deletion raises before the record goes, so that the node stays with its file.
    DeleteSnippetFile(Selected->Path());
    FCatalogue.RemoveSnippet(Selected);
    FCycle.CatalogueChanged();
}

} // namespace Quillary
