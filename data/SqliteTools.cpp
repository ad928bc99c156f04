/*
 * Opens a database for writing and runs statements on it, turning every failed engine call into a
 * thrown error through ThrowEngineFailure, with the engine's result code and, where one exists,
 * the connection.
 */
#include "data/SqliteTools.h"

#include <QFile>

SqliteConnection OpenForWriting(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Wrapped before the check: the engine may hand back a handle even when the open fails, and
    // ThrowEngineFailure can then read its message.
    SqliteConnection db(raw);
    if (opened != SQLITE_OK)
        ThrowEngineFailure(opened, db.get());
    return db;
}

void ExecuteSql(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowEngineFailure(rc, db);
}

SqliteStatement PrepareSql(sqlite3 *db, const char *sql)
{
    return PrepareStatement(db, QByteArray(sql));
}

void BindText(sqlite3_stmt *statement, int index, const QString &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the text, since utf8 is freed when this function
    // returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void StepDone(sqlite3 *db, sqlite3_stmt *statement)
{
    const int stepped = sqlite3_step(statement);
    // Reset before the check, so the statement can take its next bind even after a failed step.
    sqlite3_reset(statement);
    if (stepped != SQLITE_DONE)
        ThrowEngineFailure(stepped, db);
}
