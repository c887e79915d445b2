#pragma once

class QObject;

// The update handler of every action that is always available: the sender must be an action,
// and only its enabled state is touched.
void EnableAction(QObject* Sender);
