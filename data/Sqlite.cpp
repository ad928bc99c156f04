#include "data/Sqlite.h"

QString ResultCodeName(int code)
{
    static const char *const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT",  "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",    "SQLITE_NOTADB",
    };
    if (code >= 0 && code < int(std::size(names)))
        return QLatin1String(names[code]);
    if (code == SQLITE_ROW)
        return QStringLiteral("SQLITE_ROW");
    if (code == SQLITE_DONE)
        return QStringLiteral("SQLITE_DONE");
    return QStringLiteral("Unknown Return Value");
}

QString EngineFailureMessage(int code, sqlite3 *db)
{
    const QString engineText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return ResultCodeName(code) + QStringLiteral(" - ") + engineText;
}
