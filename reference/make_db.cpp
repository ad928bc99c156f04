// Builds the shipped e.db3 from the reviewable text beside it:
//   make_db etable.csv version.txt out.db3
// The same text always gives the same file: the output is written afresh,
// rows in the order of the CSV, with no journal left behind.

#include "reference/ReferenceData.h"

#include "data/SqliteTools.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <stdexcept>

namespace {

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
    const SqliteConnection db = OpenForWriting(outPath);

    ExecuteSql(db.get(), "PRAGMA journal_mode=OFF; BEGIN;"
                   "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                   "CREATE TABLE version (version TEXT);");
    const SqliteStatement insert = PrepareSql(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    for (const ReferenceEntry &entry : entries) {
        BindText(insert.get(), 1, entry.code);
        BindText(insert.get(), 2, entry.title);
        BindText(insert.get(), 3, StatusOf(entry));
        BindText(insert.get(), 4, CommentsOf(entry));
        BindText(insert.get(), 5, DescriptionOf(entry, version));
        StepDone(db.get(), insert.get());
    }
    const SqliteStatement insertVersion = PrepareSql(db.get(), "INSERT INTO version VALUES (?)");
    BindText(insertVersion.get(), 1, version);
    StepDone(db.get(), insertVersion.get());
    ExecuteSql(db.get(), "COMMIT;");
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
