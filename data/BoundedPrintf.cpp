#include "data/BoundedPrintf.h"

#include "data/Sqlite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The engine's own printf(), on a connection of its own in memory (no
// file), for the calls that pass the check: one statement per number of
// arguments, kept for the life of the connection that uses it. The
// connection is made at the first call: the program's own statements call
// no printf(), only a view of a file's might.
struct EnginePrintf
{
    SqliteConnection memory;
    std::vector<SqliteStatement> byArgumentCount;
    int maxBytes = 0;

    sqlite3_stmt *statementFor(int arguments)
    {
        if (!memory) {
            sqlite3 *raw = nullptr;
            const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
            SqliteConnection connection(raw);
            if (opened != SQLITE_OK)
                ThrowEngineFailure(opened, raw);
            sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, maxBytes);
            memory = std::move(connection);
        }
        if (size_t(arguments) >= byArgumentCount.size())
            byArgumentCount.resize(size_t(arguments) + 1);
        SqliteStatement &statement = byArgumentCount[size_t(arguments)];
        if (!statement) {
            QByteArray sql("SELECT printf(");
            for (int i = 1; i <= arguments; ++i)
                sql += (i > 1 ? ",?" : "?") + QByteArray::number(i);
            statement = PrepareStatement(memory.get(), sql + ')');
        }
        return statement.get();
    }
};

// Whether each width and precision of the format, written out or taken from
// an argument ("*"), stays within maxBytes.
bool withinBounds(int argc, sqlite3_value **argv, long long maxBytes)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!p)
        return true;
    int next = 1;
    const auto number = [&]() -> long long {
        if (*p == '*') {
            ++p;
            return next < argc ? std::llabs(sqlite3_value_int64(argv[next++])) : 0;
        }
        long long n = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            n = std::min(n * 10 + (*p - '0'), maxBytes + 1);
        return n;
    };
    while (*p) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0,!", *p))
            ++p;
        if (number() > maxBytes)
            return false;
        if (*p == '.') {
            ++p;
            if (number() > maxBytes)
                return false;
        }
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        ++p;
        ++next; // the value this conversion shows
    }
    return true;
}

void boundedPrintf(sqlite3_context *context, int argc, sqlite3_value **argv) noexcept
{
    auto &engine = *static_cast<EnginePrintf *>(sqlite3_user_data(context));
    if (argc < 1) {
        sqlite3_result_null(context);
        return;
    }
    if (!withinBounds(argc, argv, engine.maxBytes)) {
        sqlite3_result_error_toobig(context);
        return;
    }
    // Nothing may unwind into the engine's C frames.
    sqlite3_stmt *statement = nullptr;
    try {
        statement = engine.statementFor(argc);
    } catch (const EDatabaseError &error) {
        sqlite3_result_error(context, error.what(), -1);
        return;
    } catch (...) {
        sqlite3_result_error_nomem(context);
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
        sqlite3_result_error_code(context, sqlite3_extended_errcode(engine.memory.get()));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void destroy(void *engine) noexcept
{
    delete static_cast<EnginePrintf *>(engine);
}

std::unique_ptr<EnginePrintf> makeEngine(int maxBytes)
{
    auto engine = std::make_unique<EnginePrintf>();
    engine->maxBytes = maxBytes;
    return engine;
}

} // namespace

void RegisterBoundedPrintf(sqlite3 *db, int maxBytes)
{
    // An engine for each name, each destroyed with its function.
    for (const char *name : {"printf", "format"}) {
        // On failure the engine destroys the user data itself.
        const int rc = sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  makeEngine(maxBytes).release(), &boundedPrintf, nullptr, nullptr,
                                                  &destroy);
        if (rc != SQLITE_OK)
            ThrowEngineFailure(rc, db);
    }
}
