#pragma once

// Fixed texts of the units that both programs compile in.

#include <QString>

namespace CommonTexts {

// Texts and paths
inline const QString LineBreak = QStringLiteral("\r\n");
inline const QString MailToScheme = QStringLiteral("mailto:");
inline const QString IniFileExtension = QStringLiteral(".ini");
inline const QString HelpFileExtension = QStringLiteral(".chm");
inline const QString WordListFileName = QStringLiteral("WordList.txt");

// Version block
inline const QString ProductNameKey = QStringLiteral("ProductName");

// Errors
inline const QString AssertionFailed = QStringLiteral("アサートの失敗");
inline const QString AssertionFormat = QStringLiteral("%1 (%2, %3 行)");
inline const QString CannotOpenFile = QStringLiteral("ファイル %1 は開けません。 %2 ");
inline const QString CannotCreateFile = QStringLiteral("ファイル \"%1\" を作成できません。%2");
inline const QString CannotWriteIniFile = QStringLiteral("%1 に書き込めません");
inline const QString RegexCompileError =
    QStringLiteral("正規表現 \"%1\" の位置 %2 にエラーがあります: %3");
inline const QString RegexMatchError = QStringLiteral("正規表現 \"%1\" で検索できません: %2");

} // namespace CommonTexts
