#pragma once

#include <QString>

#include <sqlite3.h>

#include <memory>

// Owners for the engine's handles. A connection is owned from the moment
// sqlite3_open_v2 returns, even when the open failed, because the handle
// must be closed then too.
struct SqliteConnectionCloser
{
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;

struct SqliteStatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const noexcept { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Lets a reading connection reach the file through a memory mapping. Most
// opens read the whole table (the status list, every search, a lookup by a
// code, which has no index); mapped, the engine reads the pages where they
// lie instead of copying each into memory of its own. The mapping covers a
// file several times the size of the whole reference; a larger one is read
// beyond it as before, so that it does not all stay resident.
void MapForReading(sqlite3 *db);

// SQLite's published name of a primary result code, or "Unknown Return Value".
QString ResultCodeName(int code);

// "<result code name> - <the connection's last error message>".
QString EngineFailureMessage(int code, sqlite3 *db);
