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

// SQLite's published name of a primary result code, or "Unknown Return Value".
QString ResultCodeName(int code);

// "<result code name> - <the connection's last error message>".
QString EngineFailureMessage(int code, sqlite3 *db);
