#include "data/Sqlite.h"

#include <QFileInfo>

EDatabaseError::EDatabaseError(const QString &message, int resultCode)
    : std::runtime_error(message.toStdString())
    , m_resultCode(resultCode)
{
}

EDatabaseError EDatabaseError::Of(const QString &component) const
{
    return EDatabaseError(component + QStringLiteral(" : ") + Message(), m_resultCode);
}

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

namespace {

QString databaseFileName(sqlite3 *db)
{
    return QFileInfo(QString::fromUtf8(sqlite3_db_filename(db, "main"))).fileName();
}

} // namespace

QString EngineFailureMessage(int code, sqlite3 *db)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    // The engine's own words for a journal left by an interrupted writer
    // are "attempt to write a readonly database", which reads as if Zolvin
    // had tried to write. What the user can do about it is the message.
    if (db && extended == SQLITE_READONLY_ROLLBACK) {
        const QString file = databaseFileName(db);
        return QStringLiteral("База данных записана не до конца: другая программа прервалась, когда меняла её, "
                              "и оставила файл %1. Откройте базу этой программой, чтобы она закончила запись, "
                              "или замените %2 целым файлом (SQLITE_READONLY_ROLLBACK)")
            .arg(file + QStringLiteral("-journal"), file);
    }
    // A value longer than the connection's limit: no real reference holds
    // one, so the file is damaged or is not the reference at all.
    if (db && code == SQLITE_TOOBIG) {
        return QStringLiteral("В базе данных %1 есть значение больше %2 КиБ: такого нет ни в одном справочнике, "
                              "файл повреждён или подменён. Замените его целым файлом (SQLITE_TOOBIG)")
            .arg(databaseFileName(db))
            .arg(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1) / 1024);
    }
    const QString engineText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return ResultCodeName(code) + QStringLiteral(" - ") + engineText;
}

void ThrowEngineFailure(int code, sqlite3 *db)
{
    throw EDatabaseError(EngineFailureMessage(code, db), db ? sqlite3_extended_errcode(db) : code);
}

SqliteStatement PrepareStatement(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr);
    SqliteStatement statement(raw);
    if (prepared != SQLITE_OK)
        ThrowEngineFailure(prepared, db);
    return statement;
}
