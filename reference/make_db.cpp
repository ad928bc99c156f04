// Builds the shipped e.db3 from the reviewable text beside it:
//   make_db etable.csv status.csv descriptions.md version.txt out.db3
// The same text always gives the same file: the output is written afresh,
// rows in the order of the CSV, with no journal left behind.

#include "reference/ReferenceData.h"

#include "data/SqliteTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

// Runs a parser over a file, so that its message names the file as well as the line.
template <typename Parse>
auto parseFile(const QString &path, Parse parse)
{
    try {
        return parse(readText(path));
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + error.what());
    }
}

void build(const QString &csvPath, const QString &statusPath, const QString &textsPath, const QString &versionPath,
           const QString &outPath)
{
    std::vector<ReferenceEntry> entries = parseFile(csvPath, ParseReferenceCsv);
    parseFile(statusPath, [&](const QString &text) {
        ReadStatuses(text, entries);
        return 0;
    });
    const std::map<QString, QStringList> texts =
        parseFile(textsPath, [&](const QString &text) { return ParseDescriptions(text, entries); });
    const QString version = readText(versionPath).trimmed();
    const std::vector<EtableRow> rows = AssembleEtable(entries, texts, version);

    QFile::remove(outPath);
    const SqliteConnection db = OpenForWriting(outPath);

    ExecuteSql(db.get(), "PRAGMA journal_mode=OFF; BEGIN;"
                   "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                   "CREATE TABLE version (version TEXT);");
    const SqliteStatement insert = PrepareSql(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    for (const EtableRow &row : rows) {
        BindText(insert.get(), 1, row.code);
        BindText(insert.get(), 2, row.title);
        BindText(insert.get(), 3, row.status);
        BindText(insert.get(), 4, row.comments);
        BindText(insert.get(), 5, row.descr);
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
    if (arguments.size() != 6) {
        std::fputs("usage: make_db etable.csv status.csv descriptions.md version.txt out.db3\n", stderr);
        return 2;
    }
    try {
        build(arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
    } catch (const std::exception &error) {
        QFile::remove(arguments[5]);
        std::fprintf(stderr, "make_db: %s\n", error.what());
        return 1;
    }
    return 0;
}
