/*
 * Reads the product name once and sets it on application and window; message boxes then take it as
 * title.
 */
#include "common/ui/ProgramTitle.h"

#include "common/core/CommonTexts.h"
#include "common/core/VersionInfo.h"

#include <QCoreApplication>
#include <QWidget>

void SetTitleFromVersionInfo(QWidget& Window)
{
    const QString ProductName = TVersionInfo::OfExecutable().Value(CommonTexts::ProductNameKey);
    QCoreApplication::setApplicationName(ProductName);
    Window.setWindowTitle(ProductName);
}
