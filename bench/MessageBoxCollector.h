#pragma once

#include <QStringList>

// Answers every message box with OK so that none can block a run, and keeps
// what they said: a figure taken while the program reported an error is a
// figure of the wrong path. The real boxes come back on destruction.
class MessageBoxCollector
{
public:
    MessageBoxCollector();
    ~MessageBoxCollector();
    MessageBoxCollector(const MessageBoxCollector &) = delete;
    MessageBoxCollector &operator=(const MessageBoxCollector &) = delete;

    const QStringList &Texts() const { return m_texts; }

private:
    QStringList m_texts;
};
