// Each input is a database file. It is written as e.db3 in a folder of its
// own and read as the program reads it: the status list, the lookup of a
// code with the detail and description views attached, the version with
// the About view, and the searches with and without a status, every field
// of every row. A failure of the dataset is an answer; a crash, a sanitizer
// report or a hang is a find. So is any write: afterwards the file must hold
// the input's bytes and be alone in its folder.

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

void readAsTheProgramDoes(const QString &file)
{
    // The search window's dataset: statuses, then searches.
    TSqlite3Dataset search(nullptr, QStringLiteral("Sqlite3Dataset1"));
    search.SetFileName(file);
    const QStringList statuses =
        readRows(search, QStringLiteral("select distinct status from etable"), {}, {QStringLiteral("status")});
    const QString someStatus = statuses.isEmpty() ? QString() : statuses.front();
    const QStringList codeAndTitle{QStringLiteral("code"), QStringLiteral("title")};
    for (const auto &[text, statusIndex] : {std::pair{QString(), 0}, std::pair{QStringLiteral("а"), 1}}) {
        const TSearchStatement statement = SearchStatement(text, statusIndex, someStatus);
        readRows(search, statement.SQL, statement.ParamValues, codeAndTitle);
    }

    // The main window's datasets with the views of the detail, description
    // and About windows bound to them.
    TSqlite3Dataset entry(nullptr, QStringLiteral("Sqlite3Dataset1"));
    entry.SetFileName(file);
    TDatasource entrySource(nullptr);
    entrySource.SetDataSet(&entry);
    const auto bind = [&entrySource](auto &view, const char *field) {
        view.SetDataField(QString::fromLatin1(field));
        view.SetDataSource(&entrySource);
    };
    TDBText code(nullptr), title(nullptr), status(nullptr);
    TDBMemo comments(nullptr), descr(nullptr);
    bind(code, "code");
    bind(title, "title");
    bind(status, "status");
    bind(comments, "comments");
    bind(descr, "descr");
    for (const QString &wanted : {QStringLiteral("E100"), QStringLiteral("E")})
        readRows(entry, QString::fromLatin1(LookupStatement), {wanted}, {});

    TSqlite3Dataset version(nullptr, QStringLiteral("Sqlite3Dataset2"));
    version.SetFileName(file);
    TDatasource versionSource(nullptr);
    versionSource.SetDataSet(&version);
    TDBText versionView(nullptr);
    versionView.SetDataField(QStringLiteral("version"));
    versionView.SetDataSource(&versionSource);
    readRows(version, QStringLiteral("Select * from version"), {}, {});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The views are widgets; no screen is needed to fill them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    session = new Session(argc, argv);
    // A statement that runs on is cut short quickly here, so that inputs
    // with endless views do not slow the search.
    SetDatasetLimits({std::chrono::milliseconds(20), std::chrono::milliseconds(0)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QDir folder(session->folder.path());
    const QString file = folder.filePath(QStringLiteral("e.db3"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(input) != input.size())
            std::abort();
    }

    readAsTheProgramDoes(file);

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != input)
        wroteSomething("e.db3 changed");
    if (folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        != QStringList{QStringLiteral("e.db3")})
        wroteSomething(qPrintable(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ')));
    return 0;
}
