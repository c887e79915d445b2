#pragma once

// The viewer's whole user configuration. The main window owns the live record for the
// program's lifetime; the settings dialog edits a second one as its working copy.

#include <QString>

namespace Quillary {

class TSetting
{
public:
    TSetting();

    const QString& HotKey() const { return FHotKey; }
    void SetHotKey(const QString& Value) { FHotKey = Value; }
    const QString& FileMask() const { return FFileMask; }
    void SetFileMask(const QString& Value) { FFileMask = Value; }
    const QString& BaseDirectory() const { return FBaseDirectory; }
    void SetBaseDirectory(const QString& Value) { FBaseDirectory = Value; }
    bool EnableTrayIcon() const { return FEnableTrayIcon; }
    void SetEnableTrayIcon(bool Value) { FEnableTrayIcon = Value; }
    bool VerticalLayout() const { return FVerticalLayout; }
    void SetVerticalLayout(bool Value) { FVerticalLayout = Value; }

    // Texts compared exactly, case included.
    bool Equals(const TSetting& Other) const;
    void Assign(const TSetting& Source);

    // The [Setting] section; missing keys give their read defaults.
    void LoadFromFile(const QString& IniFilePath);
    // Each key is its own write; a refused write raises and leaves the earlier keys written.
    void SaveToFile(const QString& IniFilePath) const;

private:
    QString FHotKey;
    QString FFileMask;
    QString FBaseDirectory;
    bool FEnableTrayIcon = false;
    bool FVerticalLayout = true;
};

} // namespace Quillary
