#pragma once

// Keeps a window's placement (normal rectangle and show state) and a few integer properties
// of its controls in the INI section named after the window's objectName. It lives as long as
// its window: restored on the first show, saved when the window goes. Errors of the INI file
// (EProgramError) reach the caller, whose guard shows them.

#include "common/core/IniFile.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;
struct TStoredValue;

class TFormPlacement
{
public:
    TFormPlacement(QWidget& Form, const QString& IniFileName);

    // Stored as its own key (e.g. "PanelTreeView_Height") after the placement keys.
    void AddStoredProperty(const QString& Key, std::function<int()> Read,
                           std::function<void(int)> Write);
    // The first show; marks the storage restored even when the section is missing. A stored
    // rectangle that no longer lies on the screens is fitted onto the nearest one.
    void RestorePlacement();
    // Does nothing unless RestorePlacement ran, so a window that never came up keeps the
    // placement of its last run.
    void SavePlacement();
    bool HasRestored() const { return FRestored; }

private:
    struct TStoredProperty
    {
        QString Key;
        std::function<int()> Read;
        std::function<void(int)> Write;
    };

    QString Section() const;
    QList<TStoredValue> PropertyValues() const;

    QWidget& FForm;
    TIniFile FIniFile;
    QList<TStoredProperty> FProperties;
    bool FRestored = false;
};
