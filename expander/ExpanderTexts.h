#pragma once

// Fixed texts of the expander: INI keys, file names, the sample template, messages.

#include <QString>

namespace Fillora {

namespace ExpanderTexts {

// Main window
inline const QString PanelLeftWidthKey = QStringLiteral("PanelLeft_Width");
// What the template pane holds until a file is loaded.
inline const QString SampleTemplate = QStringLiteral("for ${i}:= 0 to ${n}-1 do\n"
                                                     "begin\n"
                                                     "  Lines[${i}];  \n"
                                                     "end;");
inline const QString StreamReadFailed = QStringLiteral("ストリームからの読み込みに失敗しました");
// %1 the file, %2 the bound
inline const QString TemplateTooLarge = QStringLiteral("ファイル %1 は大きすぎます（%2 MiB まで）");
inline const QString TemplateLineTooLong =
    QStringLiteral("ファイル %1 には長すぎる行があります（1 行 %2 文字まで）");

// File association: what the settings dialog registers, and its messages
inline const QString SnippetExtension = QStringLiteral(".snippet");
inline const QString SnippetRefName = QStringLiteral("SnippetFile");
inline const QString SnippetRefDescription = QStringLiteral("Snippet File");
inline const QString FileAssocAdded = QStringLiteral("関連付けを行いました");
inline const QString FileAssocAddFailed = QStringLiteral("関連付けに失敗しました");
inline const QString FileAssocDeleted = QStringLiteral("関連付けを解除しました");
inline const QString FileAssocDeleteFailed = QStringLiteral("関連付けの解除に失敗しました");
inline const QString AssociationValueFailed = QStringLiteral("'%1' の設定に失敗しました");

// File association: the files of the user's XDG directories that stand for it
inline const QString MimeDirectory = QStringLiteral("/mime");
inline const QString MimePackagesDirectory = QStringLiteral("/mime/packages");
inline const QString MimePackageFormat = QStringLiteral("/file-extension-%1.xml");
inline const QString ApplicationsDirectory = QStringLiteral("/applications");
inline const QString DesktopEntryExtension = QStringLiteral(".desktop");
inline const QString MimeAppsListFileName = QStringLiteral("/mimeapps.list");
inline const QString MimeTypePrefix = QStringLiteral("application/x-");
inline const QString GlobElement = QStringLiteral("glob");
inline const QString PatternAttribute = QStringLiteral("pattern");
inline const QString DesktopEntryGroup = QStringLiteral("[Desktop Entry]");
inline const QString DefaultApplicationsGroup = QStringLiteral("[Default Applications]");
inline const QString ExecKey = QStringLiteral("Exec");
inline const QString FileArgumentCode = QStringLiteral("%f");
inline const QString IconFileExtension = QStringLiteral(".png");
// What the package installs in the icon theme.
inline const QString InstalledIconName = QStringLiteral("fillora");
inline const QString Utf8Encoding = QStringLiteral("UTF-8");
inline const QString UpdateMimeDatabase = QStringLiteral("update-mime-database");
inline const QString UpdateDesktopDatabase = QStringLiteral("update-desktop-database");
// %1 the type, %2 its comment, %3 the glob
inline const QString MimePackageTemplate =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"%1\">\n"
                   "    <comment>%2</comment>\n"
                   "    <glob pattern=\"%3\"/>\n"
                   "  </mime-type>\n"
                   "</mime-info>\n");
// %1 the program's name, %2 the command, %3 the icon, %4 the type. Hidden from the menus: it
// only opens files, as the open command does.
inline const QString DesktopEntryTemplate = QStringLiteral("[Desktop Entry]\n"
                                                           "Type=Application\n"
                                                           "Name=%1\n"
                                                           "Exec=%2\n"
                                                           "Icon=%3\n"
                                                           "MimeType=%4;\n"
                                                           "NoDisplay=true\n");

} // namespace ExpanderTexts

} // namespace Fillora
