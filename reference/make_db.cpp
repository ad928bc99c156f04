// Builds the shipped e.db3 from the reviewable text beside it:
//   make_db etable.csv version.txt out.db3
// The same text always gives the same file: the output is written afresh,
// rows in the order of the CSV, with no journal left behind.

#include "reference/ReferenceData.h"

#include "data/Sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

SqliteStatement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return SqliteStatement(raw);
}

void bind(sqlite3_stmt *statement, int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void stepDone(sqlite3 *db, sqlite3_stmt *statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(statement);
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

void build(const QString &csvPath, const QString &versionPath, const QString &outPath)
{
    const std::vector<ReferenceEntry> entries = ParseReferenceCsv(readText(csvPath));
    const QString version = readText(versionPath).trimmed();

    QFile::remove(outPath);
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(outPath).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection db(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error(EngineFailureMessage(opened, db.get()).toStdString());

    exec(db.get(), "PRAGMA journal_mode=OFF; BEGIN;"
                   "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                   "CREATE TABLE version (version TEXT);");
    const SqliteStatement insert = prepare(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    for (const ReferenceEntry &entry : entries) {
        bind(insert.get(), 1, entry.code);
        bind(insert.get(), 2, entry.title);
        bind(insert.get(), 3, StatusOf(entry));
        bind(insert.get(), 4, CommentsOf(entry));
        bind(insert.get(), 5, DescriptionOf(entry, version));
        stepDone(db.get(), insert.get());
    }
    const SqliteStatement insertVersion = prepare(db.get(), "INSERT INTO version VALUES (?)");
    bind(insertVersion.get(), 1, version);
    stepDone(db.get(), insertVersion.get());
    exec(db.get(), "COMMIT;");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: make_db etable.csv version.txt out.db3\n", stderr);
        return 2;
    }
    try {
        build(arguments[1], arguments[2], arguments[3]);
    } catch (const std::exception &error) {
        QFile::remove(arguments[3]);
        std::fprintf(stderr, "make_db: %s\n", error.what());
        return 1;
    }
    return 0;
}
