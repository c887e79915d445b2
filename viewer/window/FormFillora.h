#pragma once

// The snippet editing dialog: the user writes a snippet's text, picks its directory and title,
// and the dialog writes the file. The caller makes one for each use, sets Dir, Path, Title and
// Ext, runs exec() and reads Path and PathHasChanged after OK. A file that cannot be read when
// the dialog comes up raises out of exec() (EProgramError) before anything shows; a write that
// fails is shown in an error box and keeps the dialog open with the text as it was.

#include "common/core/TextFile.h"
#include "common/core/UnitCommon.h"

#include <QDialog>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TActionList;
class TDirectoryBox;
class TFormPlacement;

namespace Quillary {

class TFilloraForm : public QDialog
{
    Q_OBJECT

public:
    // LegacyEncoding is what files without a byte-order mark are read and written in.
    explicit TFilloraForm(const QString& LegacyEncoding = LegacyEncodingName());
    ~TFilloraForm() override;

    // Writes that land outside it, through a link or a folder chosen elsewhere, are asked
    // first; none set asks nothing.
    void SetBaseDir(const QString& Value) { FBaseDir = Value; }
    const QString& Dir() const { return FDir; }
    void SetDir(const QString& Value) { FDir = Value; }
    // In: the file edited, empty for a new snippet. Out, after OK: the file written.
    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    // With its leading ".".
    const QString& Ext() const { return FExt; }
    void SetExt(const QString& Value) { FExt = Value; }

    bool IsNewEdit() const;
    // Compared exactly, case included.
    bool PathHasChanged() const;

    // Restores the placement and fills the controls (FormShow) before the dialog shows.
    int exec() override;
    void done(int Result) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void CreateControls();
    void CreateActions();
    void FormCreate();
    void FormShow();
    void ActionOkExecute();
    void ActionInsertMacroExecute();
    void SaveSnippet();
    bool ConfirmEncoding();
    void SavePlacement();

    const QString FLegacyEncoding;
    QString FOldPath;
    QString FPath;
    QString FBaseDir;
    QString FDir;
    QString FTitle;
    QString FExt;
    // What the edited file was read in, so that it is written back so; a new snippet gets the
    // legacy encoding.
    TTextEncoding FEncoding = TTextEncoding::Legacy;
    QString FCharacterSet;
    // Bytes of the file that could not be read: the file is written back only in UTF-8, asked.
    bool FLossy = false;
    // An edited file keeps its line break, as it keeps its encoding.
    QString FLineBreak = GetLineBreak();
    std::unique_ptr<TFormPlacement> FPlacement;
    bool FPlacementSaved = false;

    QLabel* Label1 = nullptr;
    TDirectoryBox* JvDirectoryEditDir = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditTitle = nullptr;
    QLabel* LabelExt = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* MemoSnippet = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonInsertMacro = nullptr;

    TActionList* ActionList1 = nullptr;
    QAction* ActionOk = nullptr;
    QAction* ActionCancel = nullptr;
    QAction* ActionInsertMacro = nullptr;
};

} // namespace Quillary
