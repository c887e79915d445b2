#pragma once

// Fixed texts of the viewer: file names, INI section and key names, messages.

#include <QString>

namespace Quillary {

namespace ViewerTexts {

// Snippet files
inline const QString DefaultFileMask = QStringLiteral("*.snippet");

// The example library of a first start
inline const QString ExampleLibraryPath = QStringLiteral("examples/snippet");
inline const QString CannotCreateFolder = QStringLiteral("フォルダー %1 を作成できません。");
inline const QString ExamplesNotCopied =
    QStringLiteral("サンプルのスニペットを %1 にコピーできませんでした。%2");

// Snippet scan
inline const QString BlankSearchString = QStringLiteral("Search string cannot be blank");
inline const QString SearchFailed = QStringLiteral("ファイル検索が失敗もしくは中断されました");
inline const QString UnreadableFoldersFormat =
    QStringLiteral("%1 個のフォルダーを読めませんでした");

// Reading a snippet: the file, its size and the largest size read, in bytes.
inline const QString SnippetFileTooLarge = QStringLiteral(
    "ファイル \"%1\" は %2 バイトあり、大きすぎるため読み込めません（%3 バイトまで）。");

// Main window
inline const QString CopiedToClipboard = QStringLiteral("クリップボードにコピーしました。");
// The status bar after every narrowing: how many snippets the tree shows.
inline const QString SnippetsFoundFormat = QStringLiteral("%1 件");
inline const QString NoSnippetFound = QStringLiteral("見つかりません");
inline const QString HotKeyRegistrationFailed = QStringLiteral("ホットキー%1の登録に失敗しました");
// Neither an X11 grab nor the desktop portal: the desktop's own keyboard settings are the way.
inline const QString HotKeyUnavailable = QStringLiteral(
    "このデスクトップではグローバルホットキーを使えません。デスクトップのキーボード設定で"
    "「Quillary --toggle」をキーに割り当ててください。");
// Where the desktop chooses the key (Wayland): the key it gave, as it names it.
inline const QString HotKeyAssignedByDesktop =
    QStringLiteral("ホットキーはデスクトップの設定で %1 に割り当てられました");
inline const QString HotKeyNotAssignedByDesktop =
    QStringLiteral("ホットキーはデスクトップの設定で割り当てられませんでした");

// Creating, editing and deleting snippets
inline const QString FolderPrefixFormat = QStringLiteral("[%1] ");
inline const QString ConfirmDeleteSnippet = QStringLiteral("スニペットを削除して良いですか？");
inline const QString CannotDeleteFile = QStringLiteral("ファイル \"%1\" を削除できません。%2");
inline const QString ConfirmOverwrite =
    QStringLiteral("すでにファイルが存在しています。上書きしますか？");
// The title is the file's name in the chosen folder; the folder box chooses folders.
inline const QString FileNameHoldsSlash = QStringLiteral(
    "ファイル名に「/」は使えません。保存先のフォルダーは「保存先」で選んでください。");
inline const QString FileNameHoldsNul = QStringLiteral("ファイル名に NUL 文字は使えません。");
inline const QString FileNameEmpty = QStringLiteral("ファイル名を入力してください。");
inline const QString FileNameIsDots =
    QStringLiteral("ファイル名を「.」や「..」にすることはできません。");
// Followed by the real path that would be replaced.
inline const QString ConfirmWriteOutsideBase = QStringLiteral(
    "保存先はスニペットのフォルダーの外にあるファイルです。このファイルを上書きしますか？");
// %1 says why the directory watch stopped.
inline const QString WatchFailedFormat =
    QStringLiteral("%1。スニペットのフォルダーは表示のたびに読み直します。");
// %1 is the encoding the file was read in.
inline const QString ConfirmSaveUndecodableAsUtf8 = QStringLiteral(
    "このファイルには %1 として読めないバイトがあり、元の文字コードで保存するとそのバイトは失われ"
    "ます。UTF-8 で保存しますか？");
inline const QString PlaceholderBraces = QStringLiteral("${}");

// [Setting] section of the INI file
inline const QString SettingSection = QStringLiteral("Setting");
inline const QString BaseDirectoryKey = QStringLiteral("BaseDirectory");
inline const QString FileMaskKey = QStringLiteral("FileMask");
inline const QString HotKeyKey = QStringLiteral("Hotkey");
inline const QString TrayIconKey = QStringLiteral("TrayIcon");
inline const QString VerticalLayoutKey = QStringLiteral("VerticalLayout");

// Start at login: the desktop's autostart entry
inline const QString AutostartDirectory = QStringLiteral("autostart");
inline const QString AutostartEntryFileName = QStringLiteral("Quillary.desktop");
inline const QString AutostartEntryFormat = QStringLiteral("[Desktop Entry]\n"
                                                           "Type=Application\n"
                                                           "Name=Quillary\n"
                                                           "Comment[ja]=スニペットビューア\n"
                                                           "Exec=%1\n"
                                                           "Icon=quillary\n"
                                                           "X-GNOME-Autostart-enabled=true\n");
// As for the INI file.

// Resident mode on a desktop without a notification area
inline const QString NoNotificationArea = QStringLiteral(
    "通知領域がありません。ウィンドウは閉じると最小化され、ホットキーで表示できます。");

// The command line, and requests passed on to the running viewer (Quillary --toggle)
inline const QString UsageFormat = QStringLiteral(
    "使い方: %1 [オプション]\n"
    "\n"
    "スニペットビューアを起動します。同じ設定ファイルのビューアがすでに動いているときは、\n"
    "そのビューアに次のことを伝えて終わります。\n"
    "\n"
    "  --toggle    ホットキーと同じく、ウィンドウを表示または非表示にします\n"
    "              (ビューアが動いていなければ起動します)\n"
    "  --show      ウィンドウを表示します (ビューアが動いていなければ起動します)\n"
    "  --quit      動いているビューアを終了します\n"
    "  -h, --help  この説明を表示して終わります\n"
    "  --version   バージョンを表示して終わります\n"
    "\n"
    "デスクトップのキーボード設定で「%1 --toggle」をキーに割り当てると、\n"
    "どのデスクトップでもホットキーの代わりになります。\n");
inline const QString UnknownOption = QStringLiteral("不明なオプションです: %1");
inline const QString UnexpectedArgument = QStringLiteral("余分な引数です: %1");
inline const QString ConflictingOptions =
    QStringLiteral("--toggle、--show、--quit はどれか一つだけ指定できます");
inline const QString ViewerSocketPrefix = QStringLiteral("Quillary-");
inline const QString ViewerSocketExtension = QStringLiteral(".socket");
inline const QString ViewerLockExtension = QStringLiteral(".lock");
// In /tmp when the session has no runtime directory, followed by the user's number.
inline const QString FallbackRuntimeDirectoryPrefix = QStringLiteral("quillary-");
inline const QString RuntimeDirectoryUnsafe = QStringLiteral(
    "ディレクトリ %1 は他のユーザーも書き込めるか、このユーザーのものではないため使えません");
// Nothing the viewer may do about it: whatever is inside could be someone else's.
inline const QString FallbackDirectoryTaken = QStringLiteral(
    "ディレクトリ %1 は別のユーザーのものか、他のユーザーも書き込めるため使えません。"
    "このディレクトリを削除して (自分のものでなければ管理者に削除を頼んで) やり直してください");
inline const QString RuntimeDirectoryFailed =
    QStringLiteral("ディレクトリ %1 を作成できません: %2");
inline const QString ViewerUnreachable = QStringLiteral("動いているビューアに接続できません: %1");
inline const QString ViewerNoAnswer =
    QStringLiteral("動いているビューアが %1 秒以内に応答しませんでした");
inline const QString ViewerRefused =
    QStringLiteral("動いているビューアが要求を受け付けませんでした");

} // namespace ViewerTexts

} // namespace Quillary
