// Each input is a database file. It is written as e.db3 in a folder of its
// own and read as the program reads it: the status list, the lookup of a
// code with the detail and description views attached, the version with
// the About view, and the searches with and without a status, every field
// of every row. Then the file changes as another program may change it
// while Zolvin runs (its journal mode switched, the file replaced by
// another, cut short, or a named pipe put in its place; which one the
// input's length picks), and the same datasets, with the connections they
// made, read it all again. A failure of the dataset is an answer; a crash,
// a sanitizer report or a hang is a find. So is any write: afterwards the
// file must hold the bytes it was left with and be alone in its folder.

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>

namespace {

struct Session
{
    Session(int *argc, char ***argv)
        : application(*argc, *argv)
    {
    }
    QApplication application;
    QTemporaryDir folder;
};
// Lives until the process ends: libFuzzer leaves through exit(), after
// which Qt's own globals are already gone.
Session *session = nullptr;

[[noreturn]] void wroteSomething(const char *what)
{
    std::fprintf(stderr, "the dataset wrote beside its file: %s\n", what);
    std::abort();
}

// Opens `dataset`, reads `fields` of every row and closes it again; a
// dataset error ends the reading, as it ends the program's command.
QStringList readRows(TSqlite3Dataset &dataset, const QString &sql, const QStringList &params,
                     const QStringList &fields)
{
    QStringList values;
    try {
        dataset.SetSQL(sql);
        dataset.SetParamValues(params);
        dataset.Open();
        for (; !dataset.EndOfRows(); dataset.NextRow()) {
            for (const QString &field : fields)
                values << dataset.FieldText(field);
        }
        dataset.Close();
    } catch (const EDatabaseError &) {
    }
    return values;
}

// The program's three datasets over one file, with the views of the
// detail, description and About windows bound to them; they keep their
// connections from one reading to the next, as the program's do.
struct ProgramReaders
{
    explicit ProgramReaders(const QString &file)
    {
        for (TSqlite3Dataset *dataset : {&search, &entry, &version})
            dataset->SetFileName(file);
        entrySource.SetDataSet(&entry);
        const auto bind = [this](auto &view, const char *field) {
            view.SetDataField(QString::fromLatin1(field));
            view.SetDataSource(&entrySource);
        };
        bind(code, "code");
        bind(title, "title");
        bind(status, "status");
        bind(comments, "comments");
        bind(descr, "descr");
        versionSource.SetDataSet(&version);
        versionView.SetDataField(QStringLiteral("version"));
        versionView.SetDataSource(&versionSource);
    }

    void ReadAll()
    {
        // The search window's dataset: statuses, then searches.
        const QStringList statuses =
            readRows(search, QStringLiteral("select distinct status from etable"), {}, {QStringLiteral("status")});
        const QString someStatus = statuses.isEmpty() ? QString() : statuses.front();
        const QStringList codeAndTitle{QStringLiteral("code"), QStringLiteral("title")};
        for (const auto &[text, statusIndex] : {std::pair{QString(), 0}, std::pair{QStringLiteral("а"), 1}}) {
            const TSearchStatement statement = SearchStatement(text, statusIndex, someStatus);
            readRows(search, statement.SQL, statement.ParamValues, codeAndTitle);
        }
        for (const QString &wanted : {QStringLiteral("E100"), QStringLiteral("E")})
            readRows(entry, QString::fromLatin1(LookupStatement), {wanted}, {});
        readRows(version, QStringLiteral("Select * from version"), {}, {});
    }

    TSqlite3Dataset search{nullptr, QStringLiteral("Sqlite3Dataset1")};
    TSqlite3Dataset entry{nullptr, QStringLiteral("Sqlite3Dataset1")};
    TSqlite3Dataset version{nullptr, QStringLiteral("Sqlite3Dataset2")};
    TDatasource entrySource{nullptr};
    TDatasource versionSource{nullptr};
    TDBText code{nullptr}, title{nullptr}, status{nullptr}, versionView{nullptr};
    TDBMemo comments{nullptr}, descr{nullptr};
};

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
}

enum class Change { JournalMode, Replaced, CutShort, NamedPipe };

// Changes the file as another program would between two readings, and
// returns what it then holds (nothing for a named pipe).
std::optional<QByteArray> change(Change kind, const QString &file, QByteArray bytes)
{
    switch (kind) {
    case Change::JournalMode:
        // The header's write and read versions: 1 for a rollback journal,
        // 2 for WAL. This is what "PRAGMA journal_mode" changes.
        if (bytes.size() >= 20) {
            const char mode = bytes[18] == 2 ? 1 : 2;
            bytes[18] = mode;
            bytes[19] = mode;
        }
        writeFile(file, bytes);
        return bytes;
    case Change::Replaced: {
        // Another file renamed over it: a new inode under the same name.
        std::reverse(bytes.begin() + bytes.size() / 2, bytes.end());
        const QString other = file + QStringLiteral(".new");
        writeFile(other, bytes);
        if (::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) != 0)
            std::abort();
        return bytes;
    }
    case Change::CutShort:
        bytes.truncate(bytes.size() / 2);
        if (!QFile(file).resize(bytes.size()))
            std::abort();
        return bytes;
    case Change::NamedPipe:
        if (!QFile::remove(file) || ::mkfifo(QFile::encodeName(file).constData(), 0600) != 0)
            std::abort();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The views are widgets; no screen is needed to fill them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    session = new Session(argc, argv);
    // A statement that runs on is cut short quickly here, so that inputs
    // with endless views do not slow the search.
    // A result is cut short at a few MiB for the same reason.
    TDatasetLimits limits{std::chrono::milliseconds(20), std::chrono::milliseconds(0)};
    limits.ResultBytes = 4 * 1024 * 1024;
    SetDatasetLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QDir folder(session->folder.path());
    const QString file = folder.filePath(QStringLiteral("e.db3"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The last input may have left a named pipe, which writing would wait on.
    QFile::remove(file);
    writeFile(file, input);

    const auto nothingWritten = [&](const std::optional<QByteArray> &held) {
        if (held) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly) || in.readAll() != *held)
                wroteSomething("e.db3 changed");
        }
        if (folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            != QStringList{QStringLiteral("e.db3")})
            wroteSomething(qPrintable(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ')));
    };

    ProgramReaders readers(file);
    readers.ReadAll();
    nothingWritten(input);
    const std::optional<QByteArray> changed = change(Change(size % 4), file, input);
    readers.ReadAll();
    nothingWritten(changed);
    return 0;
}
