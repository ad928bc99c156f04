#include "data/SqliteUpper.h"

#include "data/Sqlite.h"

#include <QByteArray>
#include <QString>


namespace {

void upperFunction(sqlite3_context *context, int argc, sqlite3_value **argv) noexcept
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Nothing may unwind into SQLite's C frames; running out of memory is
    // the only way the conversion can fail.
    try {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        if (!text) {
            sqlite3_result_error_nomem(context);
            return;
        }
        const int bytes = sqlite3_value_bytes(argv[0]);
        QString upper = QString::fromUtf8(text, bytes).toUpper();
        // Russian is mostly printed and typed without the dots of "Ё":
        // "желтый" must find "Жёлтый", and "жёлт" a name written "желт".
        upper.replace(QChar(0x0401), QChar(0x0415));
        const QByteArray utf8 = upper.toUtf8();
        sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

void RegisterUpperFunction(sqlite3 *db)
{
    if (!db)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errstr(SQLITE_MISUSE)), SQLITE_MISUSE);
    const int rc = sqlite3_create_function_v2(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, &upperFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}
