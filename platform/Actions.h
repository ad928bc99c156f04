#pragma once

#include <QObject>
#include <QString>

#include <functional>

// A user command. Buttons, menu items, keys and code all run the same action.
// Execute() calls the handler directly, so an error in it reaches whoever ran
// the action; the controls that run actions for Qt do so through Guarded().
class TAction : public QObject
{
public:
    TAction(QObject *owner, const QString &caption, std::function<void()> onExecute = {});

    QString Caption() const { return m_caption; }

    // Runs the handler; true when there was one to run.
    bool Execute();

private:
    QString m_caption;
    std::function<void()> m_onExecute;
};

// Owns a window's actions.
class TActionList : public QObject
{
public:
    explicit TActionList(QObject *owner)
        : QObject(owner)
    {
    }

    TAction *Add(const QString &caption, std::function<void()> onExecute = {})
    {
        return new TAction(this, caption, std::move(onExecute));
    }
};
