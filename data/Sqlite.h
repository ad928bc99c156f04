#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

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

// The one error of the data layer: the text the user reads and, when the
// engine failed, the engine's (extended) result code, so that callers and
// tests can tell failures apart without reading the text.
class EDatabaseError : public std::runtime_error
{
public:
    // resultCode is SQLITE_OK for a failure that is not the engine's
    // ("Filename not set", a refused file).
    explicit EDatabaseError(const QString &message, int resultCode = SQLITE_OK);

    int ResultCode() const { return m_resultCode; }
    int PrimaryResultCode() const { return m_resultCode & 0xff; }
    QString Message() const { return QString::fromUtf8(what()); }

    // The same failure reported as a component's: "<component> : <message>".
    EDatabaseError Of(const QString &component) const;

private:
    int m_resultCode;
};

// SQLite's published name of a primary result code, or "Unknown Return Value".
QString ResultCodeName(int code);

// "<result code name> - <the connection's last error message>", except for
// the few failures whose engine text would mislead the user, which get a
// sentence of their own.
QString EngineFailureMessage(int code, sqlite3 *db);

// The engine's failure as an error: its message and the connection's
// extended result code.
[[noreturn]] void ThrowEngineFailure(int code, sqlite3 *db);

// Compiles the first statement of `sql` and owns it from that moment; an
// empty text gives an empty statement. Throws EDatabaseError on failure.
SqliteStatement PrepareStatement(sqlite3 *db, const QByteArray &sql);
