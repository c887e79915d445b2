#include "ProgramTitle.h"

#include "CommonTexts.h"
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QWidget>

void SetTitleFromVersionInfo(QWidget& Window)
{
    const QString ProductName = TVersionInfo::OfExecutable().Value(CommonTexts::ProductNameKey);
    QCoreApplication::setApplicationName(ProductName);
    Window.setWindowTitle(ProductName);
}
