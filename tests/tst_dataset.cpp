// The dataset over the engine: what an open reads, what it refuses, and the
// messages its failures carry, against small databases made here.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"

#include "data/SqliteTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define HEAP_COUNTED_BY_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_COUNTED_BY_SANITIZER
#endif
#endif
#if defined(HEAP_COUNTED_BY_SANITIZER)
// Declared in clang's <sanitizer/allocator_interface.h>, which gcc does not
// ship; both sanitizer runtimes provide it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes the program holds on the heap: what malloc has handed out and not
// taken back, counted by glibc, or by the sanitizer's allocator where that
// stands in for glibc's.
static qint64 heapInUse()
{
#if defined(HEAP_COUNTED_BY_SANITIZER)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// The message of the dataset error that `step` raises, or "<no error>".
static QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EDatabaseError &error) {
        return QString::fromUtf8(error.what());
    }
    return "<no error>";
}

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void opensAndReadsRowByRow();
    void columnLookup_data();
    void columnLookup();
    void nullAndEmptyReadAsEmptyText();
    void emptyResultHasNoRowsButKnowsItsColumns();
    void openWhileOpenAndCloseWhileClosedDoNothing();
    void parametersAreBoundLiterally_data();
    void parametersAreBoundLiterally();
    void tableNameStandsInForAnEmptyStatement();
    void onlyTheFirstStatementRuns();

    void settingFailures_data();
    void settingFailures();
    void badFilesFailTheOpen_data();
    void badFilesFailTheOpen();
    void aFileThatIsNoDatabaseIsRetriedAtEveryOpen();
    void statementFailureKeepsTheConnection();
    void aFailureWhileReadingRowsFailsTheOpen();
    void missingFileIsNeverCreated();
    void changingTheFileNameClosesTheConnection();
    void theSameFileNameWhileOpenChangesNothing();

    void aStatementThatNeverEndsIsInterrupted_data();
    void aStatementThatNeverEndsIsInterrupted();
    void anotherProgramsLockIsWaitedFor_data();
    void anotherProgramsLockIsWaitedFor();
    void nothingBesideTheDatabaseIsWritten_data();
    void nothingBesideTheDatabaseIsWritten();
    void closingGivesALargeResultBack();

    void viewsFollowTheDataset();
    void aViewNamingAMissingColumnFailsTheOpen();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString fixture();

    QTemporaryDir m_dir;
};

void TestDataset::init()
{
    QVERIFY(m_dir.isValid());
}

QString TestDataset::fixture()
{
    const QString file = path(QStringLiteral("fixture.db3"));
    WriteReferenceDatabase(file, {
        {"E100", "Куркумин", "ЕС и США", "Краситель", "Жёлтый"},
        {"E101", QString(), "", "Краситель", QString()},
        {"E102", "Тартразин", "ЕС", "", "Лимонный"},
    });
    return file;
}

void TestDataset::opensAndReadsRowByRow()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select code, title from etable");
    dataset.Open();
    QVERIFY(dataset.Active());

    QStringList seen;
    while (!dataset.EndOfRows()) {
        seen << dataset.FieldText("code") + "=" + dataset.FieldText("title");
        dataset.NextRow();
    }
    QCOMPARE(seen, QStringList({"E100=Куркумин", "E101=", "E102=Тартразин"}));
    // Past the end the current row stays on the last one.
    QCOMPARE(dataset.FieldText("code"), QString("E102"));

    dataset.Close();
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    QVERIFY(dataset.HasConnection());
}

void TestDataset::columnLookup_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // "<missing>" when the lookup fails
    const QString all = "select * from etable";
    QTest::newRow("same") << all << "code" << "E100";
    QTest::newRow("upper") << all << "CODE" << "E100";
    QTest::newRow("mixed") << all << "Code" << "E100";
    QTest::newRow("other column") << all << "codes" << "<missing>";
    QTest::newRow("empty") << all << "" << "<missing>";
    // The engine folds only A to Z in names, and so does the lookup.
    const QString cyrillic = "select code as \"Код\" from etable";
    QTest::newRow("cyrillic as written") << cyrillic << "Код" << "E100";
    QTest::newRow("cyrillic in upper case") << cyrillic << "КОД" << "<missing>";
    const QString twice = "select title as code, code as CODE from etable";
    QTest::newRow("first of two equal names") << twice << "code" << "Куркумин";
    QTest::newRow("first of two, other case") << twice << "CODE" << "Куркумин";
}

void TestDataset::columnLookup()
{
    QFETCH(QString, sql);
    QFETCH(QString, name);
    QFETCH(QString, found);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL(sql);
    dataset.Open();
    if (found != "<missing>") {
        QCOMPARE(dataset.FieldText(name), found);
    } else {
        QCOMPARE(failureOf([&] { dataset.FieldText(name); }),
                 QString("Sqlite3Dataset1 : Field not found : \"%1\"").arg(name));
        QVERIFY(dataset.Active());
    }
}

void TestDataset::nullAndEmptyReadAsEmptyText()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select * from etable where code = 'E101'");
    dataset.Open();
    for (const char *column : {"title", "status", "descr"})
        QVERIFY2(dataset.FieldText(column).isEmpty(), column);
    QCOMPARE(dataset.FieldText("comments"), QString("Краситель"));
}

void TestDataset::emptyResultHasNoRowsButKnowsItsColumns()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select * from etable where code = ?");
    dataset.SetParamValues({"E999"});
    dataset.Open();
    QVERIFY(dataset.Active());
    QVERIFY(dataset.EndOfRows());
    QCOMPARE(dataset.FieldText("title"), QString());
    dataset.NextRow();
    QVERIFY(dataset.EndOfRows());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.FieldText("nosuch"));
}

void TestDataset::openWhileOpenAndCloseWhileClosedDoNothing()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.Close();
    dataset.SetFileName(fixture());
    dataset.SetSQL("select code from etable where code = 'E100'");
    dataset.Open();
    dataset.SetSQL("select code from etable where code = 'E102'");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E100"));
    dataset.Close();
    dataset.Close();
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E102"));
}

void TestDataset::parametersAreBoundLiterally_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "E1'0";
    QTest::newRow("double quote") << "E\"100";
    QTest::newRow("injection") << "E' or '1'='1";
    QTest::newRow("cyrillic") << "Еще";
}

void TestDataset::parametersAreBoundLiterally()
{
    QFETCH(QString, value);
    const QString file = path("quotes.db3");
    WriteReferenceDatabase(file, {{value, "found", "", "", ""}, {"E100", "other", "", "", ""}});
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable where code = ?");
    dataset.SetParamValues({value});
    dataset.Open();
    QCOMPARE(dataset.FieldText("title"), QString("found"));
    dataset.NextRow();
    QVERIFY(dataset.EndOfRows());
}

void TestDataset::tableNameStandsInForAnEmptyStatement()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset2");
    dataset.SetFileName(fixture());
    dataset.SetTableName("version");
    dataset.Open();
    QCOMPARE(dataset.FieldText("version"), QString("1.0"));
}

void TestDataset::onlyTheFirstStatementRuns()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select version from version; select code from etable;");
    dataset.Open();
    QCOMPARE(dataset.FieldText("version"), QString("1.0"));
    dataset.Close();
    dataset.SetSQL("select count(*) as n from etable;");
    dataset.Open();
    QCOMPARE(dataset.FieldText("n"), QString("3"));
}

void TestDataset::settingFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file name") << "" << "select 1" << "" << "Sqlite3Dataset1 : Filename not set";
    QTest::newRow("no statement, no table") << "fixture" << "" << "" << "Sqlite3Dataset1 : Tablename not set";
    QTest::newRow("no such table") << "fixture" << "select * from nosuch" << ""
                                   << "Sqlite3Dataset1 : SQLITE_ERROR - no such table: nosuch";
    QTest::newRow("syntax") << "fixture" << "selec * from etable" << ""
                            << "Sqlite3Dataset1 : SQLITE_ERROR - near \"selec\": syntax error";
}

void TestDataset::settingFailures()
{
    QFETCH(QString, fileName);
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, message);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fileName == "fixture" ? fixture() : fileName);
    dataset.SetSQL(sql);
    dataset.SetTableName(table);
    QCOMPARE(failureOf([&] { dataset.Open(); }), message);
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
}

void TestDataset::badFilesFailTheOpen_data()
{
    QTest::addColumn<QByteArray>("content"); // "<dir>" for a directory, "<none>" for nothing
    QTest::addColumn<QString>("message");
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("missing") << QByteArray("<none>")
                             << "Sqlite3Dataset1 : SQLITE_CANTOPEN - unable to open database file";
    QTest::newRow("directory") << QByteArray("<dir>") << "Sqlite3Dataset1 : SQLITE_IOERR - disk I/O error";
    QTest::newRow("random bytes") << noise << "Sqlite3Dataset1 : SQLITE_NOTADB - file is not a database";
    QTest::newRow("empty file") << QByteArray() << "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable";
}

void TestDataset::badFilesFailTheOpen()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()) + ".db3");
    if (content == "<dir>") {
        QVERIFY(QDir().mkpath(file));
    } else if (content != "<none>") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    QCOMPARE(failureOf([&] { dataset.Open(); }), message);
    QVERIFY(!dataset.Active());
}

void TestDataset::aFileThatIsNoDatabaseIsRetriedAtEveryOpen()
{
    const QString file = path("text.db3");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(2048, 'x'));
    out.close();
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.Open());
    QVERIFY(!dataset.HasConnection());
    // Once the file is a real database, the next open connects to it.
    out.remove();
    WriteReferenceDatabase(file, {{"E100", "Куркумин", "", "", ""}});
    dataset.Open();
    QCOMPARE(dataset.FieldText("title"), QString("Куркумин"));
}

void TestDataset::statementFailureKeepsTheConnection()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select * from nosuch");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.Open());
    QVERIFY(dataset.HasConnection());
    dataset.SetSQL("select code from etable");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E100"));
    QCOMPARE(failureOf([&] { dataset.SetFileName(path("elsewhere.db3")); }),
             QString("Sqlite3Dataset1 : It's not allowed to change Filename in an open dataset"));
    QVERIFY(dataset.Active());
}

void TestDataset::aFailureWhileReadingRowsFailsTheOpen()
{
    // Enough rows for many pages; then one page in the middle of the table
    // spoilt in place. The schema and the rows before it read as usual.
    const QString file = path("spoilt.db3");
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 400; ++i)
        entries.push_back({QString("E%1").arg(i), QString("title %1").arg(i, 4, 10, QChar('0')), "", "", ""});
    WriteReferenceDatabase(file, entries);
    QFile spoilt(file);
    QVERIFY(spoilt.open(QIODevice::ReadWrite));
    const QByteArray bytes = spoilt.readAll();
    const qint64 size = bytes.size();
    const qint64 middle = bytes.indexOf("title 0200");
    QVERIFY(middle > 0);
    const qint64 pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qint64 page = middle / pageSize * pageSize;
    QVERIFY(page > pageSize); // not the schema's page
    // A page kind byte that no table page has.
    QVERIFY(spoilt.seek(page));
    QVERIFY(spoilt.putChar(char(0x7f)));
    spoilt.close();
    QCOMPARE(QFileInfo(file).size(), size);

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    // Rows cut short must not pass for a complete result.
    const QString failure = failureOf([&] { dataset.Open(); });
    QVERIFY2(failure.startsWith("Sqlite3Dataset1 : SQLITE_CORRUPT - "), qPrintable(failure));
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    // The file is a database; only this statement failed.
    QVERIFY(dataset.HasConnection());
    dataset.SetSQL("select code from etable where rowid = 1");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E0"));
}

void TestDataset::missingFileIsNeverCreated()
{
    const QString file = path("absent/e.db3");
    QVERIFY(QDir().mkpath(path("absent")));
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select distinct status from etable");
    for (int attempt = 0; attempt < 2; ++attempt)
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.Open());
    QVERIFY(QDir(path("absent")).isEmpty());
}

void TestDataset::changingTheFileNameClosesTheConnection()
{
    const QString first = fixture();
    const QString second = path("second.db3");
    WriteReferenceDatabase(second, {{"E200", "Сорбиновая кислота", "", "", ""}});
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(first);
    dataset.SetSQL("select code from etable");
    dataset.Open();
    dataset.Close();
    QVERIFY(dataset.HasConnection());

    dataset.SetFileName(second);
    QVERIFY(!dataset.HasConnection());
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E200"));
}

void TestDataset::theSameFileNameWhileOpenChangesNothing()
{
    const QString file = fixture();
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select code from etable");
    dataset.Open();
    dataset.NextRow();
    dataset.SetFileName(file);
    QVERIFY(dataset.Active());
    QVERIFY(dataset.HasConnection());
    QCOMPARE(dataset.FieldText("code"), QString("E101"));
}

void TestDataset::aStatementThatNeverEndsIsInterrupted_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("status list, no row ever comes") << "select distinct status from etable";
    QTest::newRow("lookup of a code") << "select * from etable where code = 'E0'";
    QTest::newRow("every row, rows keep coming") << "select * from etable";
}

void TestDataset::aStatementThatNeverEndsIsInterrupted()
{
    QFETCH(QString, sql);
    const QString file = path("endless.db3");
    WriteDatabase(file, "CREATE TABLE version (version TEXT); INSERT INTO version VALUES ('1');"
                        "CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)"
                        " SELECT 'E' || x AS code, 'title' AS title, 'status' AS status,"
                        " '' AS comments, '' AS descr FROM r;");
    const ScopedDatasetLimits limits({std::chrono::milliseconds(150), DefaultDatasetLimits.BusyTimeout});
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL(sql);
    QCOMPARE(failureOf([&] { dataset.Open(); }), QString("Sqlite3Dataset1 : SQLITE_INTERRUPT - interrupted"));
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    // Each open has a budget of its own: the next one, a finite one over
    // the same view, runs to its end.
    QVERIFY(dataset.HasConnection());
    dataset.SetSQL("select count(*) as n from (select code from etable limit 10000)");
    dataset.Open();
    QCOMPARE(dataset.FieldText("n"), QString("10000"));
}

void TestDataset::anotherProgramsLockIsWaitedFor_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("failure"); // empty: the open reads the rows
    QTest::newRow("released within the wait") << 150 << "";
    QTest::newRow("held past the wait") << -1 << "Sqlite3Dataset1 : SQLITE_BUSY - database is locked";
}

void TestDataset::anotherProgramsLockIsWaitedFor()
{
    QFETCH(int, holdMs);
    QFETCH(QString, failure);
    const std::chrono::milliseconds wait(600);
    const ScopedDatasetLimits limits({DefaultDatasetLimits.StatementBudget, wait});
    const QString file = fixture();

    // Another writer, on a thread of its own, holds the file's exclusive
    // lock for holdMs, or until the open has returned (-1).
    std::promise<void> locked;
    std::promise<void> openReturned;
    std::thread writer([&, released = openReturned.get_future()] {
        const SqliteConnection db = OpenForWriting(file);
        ExecuteSql(db.get(), "BEGIN EXCLUSIVE");
        locked.set_value();
        if (holdMs >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        else
            released.wait();
        ExecuteSql(db.get(), "COMMIT");
    });
    locked.get_future().wait();

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select code from etable");
    QElapsedTimer elapsed;
    elapsed.start();
    const QString result = failureOf([&] { dataset.Open(); });
    const qint64 waited = elapsed.elapsed();
    openReturned.set_value();
    writer.join();

    if (failure.isEmpty()) {
        QCOMPARE(result, QString("<no error>"));
        QCOMPARE(dataset.FieldText("code"), QString("E100"));
    } else {
        QCOMPARE(result, failure);
        QVERIFY2(waited >= wait.count() * 9 / 10, qPrintable(QString("gave up after %1 ms").arg(waited)));
    }
}

namespace {

// Copies the database and whichever of its -wal, -shm and -journal files
// exist into `folder` as e.db3: what a writer that stops dead at this moment
// leaves behind.
void copyAsLeft(const QString &database, const QString &folder)
{
    for (const QString suffix : {"", "-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(database + suffix) && !QFile::copy(database + suffix, folder + "/e.db3" + suffix))
            throw std::runtime_error("cannot copy " + (database + suffix).toStdString());
    }
}

const char ReferenceTables[] = "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                               "CREATE TABLE version (version TEXT);";

// Puts a database in one of the states another program can leave it in.
void leaveDatabase(const QString &state, const QString &work, const QString &folder)
{
    const QString source = work + "/source.db3";
    for (const QString suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(source + suffix);
    const QString target = folder + "/e.db3";
    if (state == "rollback journal") {
        WriteReferenceDatabase(target, {{"E100", "", "", "", ""}, {"E101", "", "", "", ""}});
    } else if (state.startsWith("wal")) {
        const SqliteConnection db = OpenForWriting(source);
        ExecuteSql(db.get(), "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        ExecuteSql(db.get(), ReferenceTables);
        ExecuteSql(db.get(), "INSERT INTO etable (code) VALUES ('E100'); PRAGMA wal_checkpoint(TRUNCATE);");
        // Only the -wal holds this row.
        ExecuteSql(db.get(), "INSERT INTO etable (code) VALUES ('E101');");
        if (state == "wal, written and closed") {
            ExecuteSql(db.get(), "PRAGMA wal_checkpoint(TRUNCATE);");
            QFile::copy(source, target);
        } else if (state == "wal, what an older reader left") {
            ExecuteSql(db.get(), "PRAGMA wal_checkpoint(TRUNCATE);");
            QFile::copy(source, target);
            // The engine's plain read-only open of a WAL file leaves an
            // empty -wal and a -shm behind.
            sqlite3 *raw = nullptr;
            sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
            const SqliteConnection reader(raw);
            ExecuteSql(reader.get(), "SELECT count(*) FROM etable");
        } else {
            copyAsLeft(source, folder);
            if (state == "wal, writer stopped, no -shm")
                QFile::remove(target + "-shm");
            if (state == "wal beside an empty file")
                QFile(target).resize(0);
        }
    } else if (state.startsWith("journal")) {
        const SqliteConnection db = OpenForWriting(source);
        ExecuteSql(db.get(), ReferenceTables);
        ExecuteSql(db.get(), "WITH RECURSIVE r(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM r WHERE x < 199)"
                             " INSERT INTO etable (code, comments) SELECT 'E' || x, printf('%.3000c', 'a') FROM r;");
        // A change larger than the page cache: the writer saves its journal
        // and starts writing into the file before it commits. (Without
        // waiting for the disk at each step: the files are copied, not the
        // disk cut off.)
        ExecuteSql(db.get(), "PRAGMA synchronous = OFF; PRAGMA cache_size = 2; BEGIN;"
                             " UPDATE etable SET comments = printf('%.3000c', 'b');");
        copyAsLeft(source, folder);
        if (state == "journal beside an empty file")
            QFile(target).resize(0);
    }
}

} // namespace

void TestDataset::nothingBesideTheDatabaseIsWritten_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("read"); // the codes read, or the failure
    QTest::addColumn<bool>("readOnlyFolder");
    const QString noEtable = "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable";
    const QList<std::pair<QString, QString>> states{
        {"rollback journal", "E100 E101"},
        {"wal, written and closed", "E100 E101"},
        {"wal, what an older reader left", "E100 E101"},
        {"wal, writer stopped", "E100 E101"},
        {"wal, writer stopped, no -shm",
         "Sqlite3Dataset1 : Часть базы данных осталась в файле e.db3-wal: программа, которая её меняла, "
         "не закончила работу с ней. Закройте эту программу или замените e.db3 целым файлом"},
        {"wal beside an empty file", noEtable},
        {"journal, writer stopped",
         "Sqlite3Dataset1 : База данных записана не до конца: другая программа прервалась, когда меняла её, "
         "и оставила файл e.db3-journal. Откройте базу этой программой, чтобы она закончила запись, "
         "или замените e.db3 целым файлом (SQLITE_READONLY_ROLLBACK)"},
        {"journal beside an empty file", noEtable},
    };
    for (const auto &[state, read] : states) {
        QTest::newRow(qPrintable(state)) << state << read << false;
        QTest::newRow(qPrintable(state + ", read-only folder")) << state << read << true;
    }
}

void TestDataset::nothingBesideTheDatabaseIsWritten()
{
    QFETCH(QString, state);
    QFETCH(QString, read);
    QFETCH(bool, readOnlyFolder);
    const QString folder = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    leaveDatabase(state, m_dir.path(), folder);
    AgeFiles(folder);
    const QMap<QString, FileState> before = FolderSnapshot(folder);

    QString result;
    {
        std::optional<ReadOnlyFolder> guard;
        if (readOnlyFolder) {
            guard.emplace(folder);
            if (!guard->Holds())
                QSKIP("this folder cannot be made read-only here");
        }
        TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
        dataset.SetFileName(folder + "/e.db3");
        dataset.SetSQL("select code from etable");
        // Twice, on one connection, as the program reads.
        for (int open = 0; open < 2; ++open) {
            QStringList codes;
            const QString failure = failureOf([&] {
                dataset.Open();
                for (; !dataset.EndOfRows(); dataset.NextRow())
                    codes << dataset.FieldText("code");
                dataset.Close();
            });
            result = failure == "<no error>" ? codes.join(' ') : failure;
        }
    }
    QCOMPARE(result, read);
    const QMap<QString, FileState> after = FolderSnapshot(folder);
    QCOMPARE(after.keys(), before.keys());
    for (const QString &name : before.keys())
        QVERIFY2(after[name] == before[name], qPrintable(name + " changed"));
}

// A search of everything in a large reference reads megabytes; they are
// held while the dataset is open and given back when it closes, and the
// next open reads the whole result again.
void TestDataset::closingGivesALargeResultBack()
{
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back({QStringLiteral("E%1").arg(i), QStringLiteral("Название %1").arg(i), "ЕС", "Краситель",
                           QString(500, QChar(u'Ж'))});
    const QString file = path(QStringLiteral("large.db3"));
    WriteReferenceDatabase(file, entries);

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    // A first open and close, so that the connection and the engine's own
    // memory are in place before counting.
    dataset.Open();
    dataset.Close();

    const qint64 before = heapInUse();
    dataset.Open();
    const qint64 whileOpen = heapInUse() - before;
    QVERIFY2(whileOpen > 3000 * 1000, qPrintable(QString::number(whileOpen)));
    dataset.Close();
    const qint64 afterClose = heapInUse() - before;
    QVERIFY2(afterClose < TSqlite3Dataset::KeptBufferBytes, qPrintable(QString::number(afterClose)));

    dataset.Open();
    for (int i = 0; i < 2999; ++i)
        dataset.NextRow();
    QCOMPARE(dataset.FieldText("code"), QStringLiteral("E2999"));
    QCOMPARE(dataset.FieldText("descr"), QString(500, QChar(u'Ж')));
}

void TestDataset::viewsFollowTheDataset()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    TDatasource source(nullptr);
    source.SetDataSet(&dataset);
    TDBText title(nullptr);
    title.SetDataField("TITLE");
    title.SetDataSource(&source);
    TDBMemo descr(nullptr);
    descr.SetDataField("descr");
    descr.SetDataSource(&source);

    dataset.SetSQL("select * from etable");
    dataset.Open();
    QCOMPARE(title.Caption(), QString("Куркумин"));
    QCOMPARE(descr.toPlainText(), QString("Жёлтый"));
    dataset.NextRow();
    QCOMPARE(title.Caption(), QString());
    QCOMPARE(descr.toPlainText(), QString());
    dataset.NextRow();
    QCOMPARE(title.Caption(), QString("Тартразин"));
    dataset.Close();
    QCOMPARE(title.Caption(), QString());
    QCOMPARE(descr.toPlainText(), QString());
}

void TestDataset::aViewNamingAMissingColumnFailsTheOpen()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    TDatasource source(nullptr);
    source.SetDataSet(&dataset);
    TDBMemo descr(nullptr);
    descr.SetDataField("descr");
    descr.SetDataSource(&source);

    dataset.SetSQL("select code, title from etable");
    QCOMPARE(failureOf([&] { dataset.Open(); }), QString("Sqlite3Dataset1 : Field not found : \"descr\""));
    QVERIFY(!dataset.Active());
    QCOMPARE(descr.toPlainText(), QString());
}

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
