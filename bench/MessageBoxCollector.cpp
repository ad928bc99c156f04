/*
 * Replaces the message-box answerer while the object lives, recording each text and answering OK.
 */
#include "bench/MessageBoxCollector.h"

#include "platform/Dialogs.h"

MessageBoxCollector::MessageBoxCollector()
{
    SetMessageBoxAnswerer([this](const TMessageBoxRequest &request) {
        m_texts << request.Text;
        return mrOK;
    });
}

MessageBoxCollector::~MessageBoxCollector()
{
    SetMessageBoxAnswerer({});
}
