#pragma once

// Fixed texts of the units that both programs compile in.

#include <QString>

namespace CommonTexts {

// Texts and paths
inline const QString LineBreak = QStringLiteral("\n");
inline const QString MailToScheme = QStringLiteral("mailto:");
inline const QString IniFileExtension = QStringLiteral(".ini");
inline const QString HelpFileExtension = QStringLiteral(".html");
inline const QString WordListFileName = QStringLiteral("WordList.txt");
inline const QString DefaultSnippetDirectory = QStringLiteral("snippet");
// Under share/ of an installed tree: the help guides and the example library.
inline const QString ProgramDataDirectoryName = QStringLiteral("quillary");

// Version block
inline const QString ProductNameKey = QStringLiteral("ProductName");
inline const QString FileDescriptionKey = QStringLiteral("FileDescription");
inline const QString FileVersionKey = QStringLiteral("FileVersion");
inline const QString LegalCopyrightKey = QStringLiteral("LegalCopyright");
inline const QString EMailKey = QStringLiteral("EMail");
inline const QString URLKey = QStringLiteral("URL");

// Version dialog
inline const QString VersionPrefix = QStringLiteral("version ");
inline const QString VersionInfoCopied = QStringLiteral("情報をクリップボードにコピーしました。");

// Window placement keys
inline const QString FormVersionKey = QStringLiteral("FormVersion");
inline const QString ShowCmdKey = QStringLiteral("ShowCmd");
inline const QString FlagsKey = QStringLiteral("Flags");
inline const QString PixelsPerInchKey = QStringLiteral("PixelsPerInch");
inline const QString MinMaxPosKey = QStringLiteral("MinMaxPos");
inline const QString NormPosKey = QStringLiteral("NormPos");
inline const QString ScreenSizeKeyFormat = QStringLiteral("%1(%2x%3)");
inline const QString PlacementNumbersFormat = QStringLiteral("%1,%2,%3,%4");

// Directory box and hot-key box
inline const QString SelectFolderCaption = QStringLiteral("フォルダーの選択");
inline const QString NoHotKey = QStringLiteral("なし");
// The program's name: how the desktop's shortcut settings list its hot key.
inline const QString GlobalShortcutDescription = QStringLiteral("%1 を表示/非表示");

// The last line of a preview that shows only the leading part of its file.
inline const QString PreviewCut = QStringLiteral("…（以下省略）");

// Errors
inline const QString AssertionFailed = QStringLiteral("アサートの失敗");
inline const QString AssertionFormat = QStringLiteral("%1 (%2, %3 行)");
inline const QString CannotOpenFile = QStringLiteral("ファイル %1 は開けません。 %2 ");
inline const QString CannotCreateFile = QStringLiteral("ファイル \"%1\" を作成できません。%2");
inline const QString CannotWriteFile = QStringLiteral("%1 に書き込めません");
inline const QString RegexCompileError =
    QStringLiteral("正規表現 \"%1\" の位置 %2 にエラーがあります: %3");
inline const QString ReplaceResultTooLarge =
    QStringLiteral("置換後のテキストが長すぎます（%1 文字まで）。");
inline const QString RegexMatchError = QStringLiteral("正規表現 \"%1\" で検索できません: %2");
inline const QString CannotOpenClipboard = QStringLiteral("クリップボード %1 を開けません");
inline const QString ClipboardRefusedText =
    QStringLiteral("(コピーしたテキストがクリップボードに入りませんでした)");

// The desktop's "open": the file, then one of the reasons below
inline const QString DesktopOpenProgram = QStringLiteral("xdg-open");
inline const QString CannotOpenWithDesktop = QStringLiteral("ファイル \"%1\" を開けません。%2");
inline const QString OpenerMissing = QStringLiteral(
    "xdg-open を起動できません (xdg-utils がインストールされているか確認してください)。");
inline const QString OpenerCrashed = QStringLiteral("xdg-open が異常終了しました。");
inline const QString OpenerBadArguments = QStringLiteral("xdg-open の引数が正しくありません。");
inline const QString OpenFileMissing = QStringLiteral("ファイルが見つかりません。");
inline const QString OpenNoProgram =
    QStringLiteral("このファイルを開くプログラムが見つかりません。");
inline const QString OpenActionFailed = QStringLiteral(
    "ファイルを開く操作が失敗しました (関連付けられたプログラムがないか、起動できません)。");
inline const QString OpenNotReadable = QStringLiteral("ファイルを読み取る権限がありません。");
inline const QString OpenerExitCode = QStringLiteral("xdg-open が終了コード %1 で終了しました。");

// Why a directory watch stopped.
inline const QString WatchLimitReached =
    QStringLiteral("監視できるフォルダーの数の上限 (fs.inotify.max_user_watches) に達しました");
inline const QString WatchEventsLost = QStringLiteral("変更の通知があふれました");
inline const QString WatchNoEvents =
    QStringLiteral("このフォルダーのファイルシステムは変更を通知しません");
inline const QString WatchTopGone =
    QStringLiteral("スニペットのフォルダーが削除、移動、またはアンマウントされました");
inline const QString WatchSystemError = QStringLiteral("変更を監視できません。%1");
} // namespace CommonTexts
