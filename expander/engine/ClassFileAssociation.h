#pragma once

// The association of a file name extension with the program that opens such files, kept where
// the desktop looks for it. There is no registry here; the user's XDG directories stand in:
//   extension key   a shared-mime-info package of its own, mime/packages/file-extension-<ext>.xml,
//                   declaring the glob "*<ext>" for the file type
//   file type key   the type "application/x-<refname>" with RefDescription as its comment
//   open command    the desktop entry applications/<refname>.desktop, whose Exec runs AppPath,
//                   made the type's default application in mimeapps.list
//   shell's notice  update-mime-database and update-desktop-database, where installed
// Icons here are picture files, not resources of an executable: the entry names the picture
// beside the executable (its name with ".png"), or, when there is none (an installed program),
// the expander's icon in the desktop's icon theme; IconIndex has no counterpart.
//
// Add and Delete return false when the extension's package directory cannot be made or written
// to, and then write nothing. A file that cannot be written after that raises EProgramError
// "'<file>' の設定に失敗しました"; what was written before it stays. Find never raises.

#include <QString>

namespace Fillora {

struct TAssociationDirectories
{
    QString DataHome;   // holds mime/ and applications/
    QString ConfigHome; // holds mimeapps.list

    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults.
    static TAssociationDirectories User();
};

class TFileAssociation
{
public:
    explicit TFileAssociation(
        TAssociationDirectories Directories = TAssociationDirectories::User());

    const QString& AppPath() const { return FAppPath; }
    void SetAppPath(const QString& Value) { FAppPath = Value; }
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int Value) { FIconIndex = Value; }
    // The type's name: letters, digits and ".+-_" only, as it names files and the MIME type.
    const QString& RefName() const { return FRefName; }
    void SetRefName(const QString& Value) { FRefName = Value; }
    const QString& RefDescription() const { return FRefDescription; }
    void SetRefDescription(const QString& Value) { FRefDescription = Value; }
    // Command-line text placed before the file argument, split into arguments as a command
    // line is.
    const QString& AppOption() const { return FAppOption; }
    void SetAppOption(const QString& Value) { FAppOption = Value; }

    // Ext: the extension with its leading dot; the rest as RefName.
    bool Add(const QString& Ext);
    // Removes the extension's package and the type's default application; the desktop entry
    // stays.
    bool Delete(const QString& Ext);
    // The extension's package declares its glob, and the desktop entry's Exec equals the one
    // Add would write, ASCII letter case ignored.
    bool Find(const QString& Ext) const;

private:
    QString IconName() const;
    // The name the type's files and MIME type are made from.
    QString LowerRefName() const;
    QString MimeType() const;
    QString PackageDirectory() const;
    QString PackagePath(const QString& Ext) const;
    QString DesktopEntryId() const;
    QString DesktopEntryPath() const;
    QString MimeAppsListPath() const;
    // The Exec value, escaped as the desktop entry holds it.
    QString OpenCommand() const;
    // The extension's package directory exists and can be written to.
    bool OpenPackageDirectory() const;
    void SetDefaultApplication(const QString& DesktopId) const;

    TAssociationDirectories FDirectories;
    QString FAppPath;
    int FIconIndex = 0;
    QString FRefName;
    QString FAppOption;
    QString FRefDescription;
};

} // namespace Fillora
