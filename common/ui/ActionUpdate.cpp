/*
 * Checks the sender's type before enabling it; null fails the check too.
 */
#include "common/ui/ActionUpdate.h"

#include "common/core/Errors.h"

#include <QAction>

void EnableAction(QObject* Sender)
{
    auto* Action = qobject_cast<QAction*>(Sender);
    PROGRAM_ASSERT(Action != nullptr);
    Action->setEnabled(true);
}
