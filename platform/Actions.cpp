/*
 * Builds an action from owner, caption and handler, and runs that handler when asked.
 */
#include "platform/Actions.h"

TAction::TAction(QObject *owner, const QString &caption, std::function<void()> onExecute)
    : QObject(owner)
    , m_caption(caption)
    , m_onExecute(std::move(onExecute))
{
}

bool TAction::Execute()
{
    if (!m_onExecute)
        return false;
    m_onExecute();
    return true;
}
