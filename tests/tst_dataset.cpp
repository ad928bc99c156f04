// The dataset over the engine: what an open reads, what it refuses, and the
// messages its failures carry, against small databases made here.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/ReadOnlyVfs.h"
#include "data/Sqlite3Dataset.h"
#include "data/SqliteTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
    // The sanitizer replaces malloc, so glibc's own counters would not see the program's
    // allocations.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // uordblks counts bytes in use from the arenas and hblkhd bytes in separately mapped blocks.
    // Their sum includes large allocations that bypass the arenas.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// The message of the dataset error that `step` raises, or "<no error>".
static QString failureOf(const std::function<void()> &step)
{
    // Only EDatabaseError is caught; any other exception leaves the test and fails it.
    try {
        step();
    } catch (const EDatabaseError &error) {
        // Taken as UTF-8, since many messages carry Russian text.
        return QString::fromUtf8(error.what());
    }
    // A marker no real message has, so one string column can hold either success or an expected
    // message.
    return "<no error>";
}

// Every test builds the databases it reads with the test support helpers and checks
// TSqlite3Dataset's state afterwards: Active, EndOfRows and HasConnection.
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
    void aFileChangedDuringTheSessionIsReadAsItIsNow_data();
    void aFileChangedDuringTheSessionIsReadAsItIsNow();
    void theEngineCannotWriteEvenWhenAsked_data();
    void theEngineCannotWriteEvenWhenAsked();
    void onlyARegularFileIsOpened_data();
    void onlyARegularFileIsOpened();
    void aPathAsLongAsTheSystemAllowsIsRead_data();
    void aPathAsLongAsTheSystemAllowsIsRead();
    void hugeValuesAndResultsFailQuickly_data();
    void hugeValuesAndResultsFailQuickly();
    void printfStillFormats_data();
    void printfStillFormats();
    void aLargeReferenceGivesALargeResult();
    void aLongStatementThatKeepsProducingRowsRunsOn();
    void theWindowsArePaintedWhileAStatementRuns();
    void closingGivesALargeResultBack();

    void viewsFollowTheDataset();
    void aViewNamingAMissingColumnFailsTheOpen();

private:
    // All files live in one temporary directory that is a member of the test object, so it lasts
    // across test functions. Files of the same name are written anew by each test.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString fixture();

    // Removed with its contents when the test object is destroyed, as QTemporaryDir does by
    // default.
    QTemporaryDir m_dir;
};

// Runs before each test function; if the temporary directory could not be made, every test fails
// here.
void TestDataset::init()
{
    QVERIFY(m_dir.isValid());
}

// Rewrites fixture.db3 at each call. E101 has a null title and description and an empty status,
// and E102 has empty comments, so reads of null and of empty text are told apart from real values.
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
    // The second argument is the name that prefixes every error message, as in "Sqlite3Dataset1 :
    // …".
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select code, title from etable");
    dataset.Open();
    QVERIFY(dataset.Active());

    QStringList seen;
    // EndOfRows is checked before each read: with three rows the loop reads E100, E101 and E102,
    // and stops after the third NextRow.
    while (!dataset.EndOfRows()) {
        seen << dataset.FieldText("code") + "=" + dataset.FieldText("title");
        dataset.NextRow();
    }
    QCOMPARE(seen, QStringList({"E100=Куркумин", "E101=", "E102=Тартразин"}));
    // Past the end the current row stays on the last one.
    QCOMPARE(dataset.FieldText("code"), QString("E102"));

    // Close ends the result but keeps the connection, so a later Open on the same file reuses it.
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
    // A longer name does not match; lookup compares whole names.
    QTest::newRow("other column") << all << "codes" << "<missing>";
    // An empty name matches no column.
    QTest::newRow("empty") << all << "" << "<missing>";
    // The engine folds only A to Z in names, and so does the lookup.
    const QString cyrillic = "select code as \"Код\" from etable";
    QTest::newRow("cyrillic as written") << cyrillic << "Код" << "E100";
    QTest::newRow("cyrillic in upper case") << cyrillic << "КОД" << "<missing>";
    // Two columns whose names differ only in case. The first, title as code, wins for both
    // spellings, so both find Куркумин.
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
        // A missing field raises an error but leaves the dataset open. The message quotes the name
        // as it was asked for, for example "codes".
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
    // title and descr are NULL in E101 and status is an empty string; all three read as empty
    // text.
    for (const char *column : {"title", "status", "descr"})
        QVERIFY2(dataset.FieldText(column).isEmpty(), column);
    QCOMPARE(dataset.FieldText("comments"), QString("Краситель"));
}

void TestDataset::emptyResultHasNoRowsButKnowsItsColumns()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select * from etable where code = ?");
    // Values bind in order to the ? marks in the statement.
    dataset.SetParamValues({"E999"});
    dataset.Open();
    QVERIFY(dataset.Active());
    QVERIFY(dataset.EndOfRows());
    // With no row, a column the statement selects reads as empty rather than raising, while an
    // unknown one still raises. Column names therefore come from the statement, not from a row.
    QCOMPARE(dataset.FieldText("title"), QString());
    dataset.NextRow();
    QVERIFY(dataset.EndOfRows());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.FieldText("nosuch"));
}

void TestDataset::openWhileOpenAndCloseWhileClosedDoNothing()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    // Close before any Open does nothing and raises nothing.
    dataset.Close();
    dataset.SetFileName(fixture());
    dataset.SetSQL("select code from etable where code = 'E100'");
    dataset.Open();
    // Changing the statement while open does not reopen. The second Open is ignored and the row of
    // the first statement stays current.
    dataset.SetSQL("select code from etable where code = 'E102'");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E100"));
    dataset.Close();
    dataset.Close();
    // After Close, Open runs the statement set last and finds E102.
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E102"));
}

void TestDataset::parametersAreBoundLiterally_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "E1'0";
    QTest::newRow("double quote") << "E\"100";
    // Bound as a value, this quote-laden string matches only the row that holds exactly it, never
    // every row.
    QTest::newRow("injection") << "E' or '1'='1";
    QTest::newRow("cyrillic") << "Еще";
}

void TestDataset::parametersAreBoundLiterally()
{
    QFETCH(QString, value);
    const QString file = path("quotes.db3");
    // The value is stored as a code beside a decoy E100, so a looser match would show up as a
    // second row.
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
    // With no statement set, the table name alone makes Open read that whole table, here version.
    dataset.SetTableName("version");
    dataset.Open();
    QCOMPARE(dataset.FieldText("version"), QString("1.0"));
}

void TestDataset::onlyTheFirstStatementRuns()
{
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    // Two statements in one string: only the first one runs, and its version row is what Open
    // reads.
    dataset.SetSQL("select version from version; select code from etable;");
    dataset.Open();
    QCOMPARE(dataset.FieldText("version"), QString("1.0"));
    dataset.Close();
    // A single statement with a trailing semicolon runs as usual and counts the fixture's three
    // rows.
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
    // Checked in order: the file name first, then a statement or table name, then the engine's own
    // errors. Engine errors carry the result code's name followed by the engine's message.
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
    // The word "fixture" stands for a freshly written fixture file; any other value is used as the
    // path itself.
    dataset.SetFileName(fileName == "fixture" ? fixture() : fileName);
    dataset.SetSQL(sql);
    dataset.SetTableName(table);
    QCOMPARE(failureOf([&] { dataset.Open(); }), message);
    // A failed Open leaves the dataset closed and at the end of its rows.
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
}

void TestDataset::badFilesFailTheOpen_data()
{
    QTest::addColumn<QByteArray>("content"); // "<dir>" for a directory, "<none>" for nothing
    QTest::addColumn<QString>("message");
    // The bytes follow a fixed formula, so every run writes the same file with no database header.
    // For example, byte 1 is (7919 + 13) % 251 = 151.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("missing") << QByteArray("<none>")
                             << "Sqlite3Dataset1 : SQLITE_CANTOPEN - unable to open database file";
    // A directory at the path fails as an I/O error, not as a file that cannot be opened.
    QTest::newRow("directory") << QByteArray("<dir>") << "Sqlite3Dataset1 : SQLITE_IOERR - disk I/O error";
    QTest::newRow("random bytes") << noise << "Sqlite3Dataset1 : SQLITE_NOTADB - file is not a database";
    // An empty file opens as an empty database, so the failure comes from the statement: there is
    // no etable.
    QTest::newRow("empty file") << QByteArray() << "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable";
}

void TestDataset::badFilesFailTheOpen()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Each row gets its own file, named after its data tag.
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
    // 2048 bytes of x: long enough to hold a header, but not a database one.
    out.write(QByteArray(2048, 'x'));
    out.close();
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.Open());
    // A file that is not a database leaves no connection behind, so the next Open tries the file
    // again.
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
    // A statement error, unlike a bad file, keeps the connection for the next Open.
    QVERIFY(dataset.HasConnection());
    dataset.SetSQL("select code from etable");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E100"));
    // The file name cannot be changed while the dataset is open, and the refusal leaves the
    // dataset active.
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
    // 400 rows with zero-padded titles, title 0000 to title 0399, span many pages, and "title
    // 0200" lies well inside the table.
    for (int i = 0; i < 400; ++i)
        entries.push_back({QString("E%1").arg(i), QString("title %1").arg(i, 4, 10, QChar('0')), "", "", ""});
    WriteReferenceDatabase(file, entries);
    QFile spoilt(file);
    QVERIFY(spoilt.open(QIODevice::ReadWrite));
    const QByteArray bytes = spoilt.readAll();
    const qint64 size = bytes.size();
    const qint64 middle = bytes.indexOf("title 0200");
    QVERIFY(middle > 0);
    // The page size is the big-endian 16-bit number at offset 16 of the file header; for example,
    // bytes 0x10 0x00 give 4096.
    const qint64 pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    // Rounds down to the start of the page holding that title. For example, offset 819300 with
    // 4096-byte pages gives 819200.
    const qint64 page = middle / pageSize * pageSize;
    QVERIFY(page > pageSize); // not the schema's page
    // A page kind byte that no table page has.
    QVERIFY(spoilt.seek(page));
    QVERIFY(spoilt.putChar(char(0x7f)));
    spoilt.close();
    // The size is unchanged: the page was spoilt in place, not cut off.
    QCOMPARE(QFileInfo(file).size(), size);

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    // Rows cut short must not pass for a complete result.
    const QString failure = failureOf([&] { dataset.Open(); });
    // Only the prefix is fixed; the engine's wording after the result code is not compared.
    QVERIFY2(failure.startsWith("Sqlite3Dataset1 : SQLITE_CORRUPT - "), qPrintable(failure));
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    // The file is a database; only this statement failed.
    QVERIFY(dataset.HasConnection());
    // A lookup of rowid 1 reads E0 without reaching the spoilt page, which shows the connection
    // still works.
    dataset.SetSQL("select code from etable where rowid = 1");
    dataset.Open();
    QCOMPARE(dataset.FieldText("code"), QString("E0"));
}

void TestDataset::missingFileIsNeverCreated()
{
    // The folder exists and the file does not, so any open that created missing files would leave
    // e.db3 here.
    const QString file = path("absent/e.db3");
    QVERIFY(QDir().mkpath(path("absent")));
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select distinct status from etable");
    // Two attempts, so that a repeated Open on the same dataset does not create the file either.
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
    // Close kept the connection to the first file.
    QVERIFY(dataset.HasConnection());

    // Setting another file name while closed drops that connection, so the next Open connects to
    // the second file.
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
    // The same name while open is accepted, unlike a different name, and the cursor stays on E101.
    dataset.SetFileName(file);
    QVERIFY(dataset.Active());
    QVERIFY(dataset.HasConnection());
    QCOMPARE(dataset.FieldText("code"), QString("E101"));
}

void TestDataset::aStatementThatNeverEndsIsInterrupted_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const QString interrupted = "Sqlite3Dataset1 : SQLITE_INTERRUPT - interrupted";
    QTest::newRow("status list, no row ever comes") << "select distinct status from etable" << interrupted;
    // The view's codes start at E1, so no row ever has code E0 and the lookup runs without a
    // match.
    QTest::newRow("lookup of a code") << "select * from etable where code = 'E0'" << interrupted;
    // Rows keep coming, so the statement is not stuck: what stops it is
    // the memory its result would take.
    QTest::newRow("every row, rows keep coming")
        << "select * from etable"
        << "Sqlite3Dataset1 : Ответ на запрос больше 1 МиБ: в справочнике столько данных не бывает, "
           "файл endless.db3 повреждён или подменён. Замените его целым файлом";
}

void TestDataset::aStatementThatNeverEndsIsInterrupted()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    const QString file = path("endless.db3");
    WriteDatabase(file, "CREATE TABLE version (version TEXT); INSERT INTO version VALUES ('1');"
                        "CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)"
                        " SELECT 'E' || x AS code, hex(zeroblob(100000)) AS title, 'status' AS status,"
                        " '' AS comments, '' AS descr FROM r;");
    // A 150 ms statement budget with the default busy wait. Each title is 200,000 hex characters,
    // so about five rows already reach the 1 MiB result limit.
    TDatasetLimits shorter{std::chrono::milliseconds(150), DefaultDatasetLimits.BusyTimeout};
    shorter.ResultBytes = 1024 * 1024;
    const ScopedDatasetLimits limits(shorter);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL(sql);
    QCOMPARE(failureOf([&] { dataset.Open(); }), message);
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    // Each open has a budget of its own: the next one, a finite one over
    // the same view, runs to its end.
    QVERIFY(dataset.HasConnection());
    // limit 100 makes the same endless view finite, so this statement ends within its own budget.
    dataset.SetSQL("select count(*) as n from (select code from etable limit 100)");
    dataset.Open();
    QCOMPARE(dataset.FieldText("n"), QString("100"));
}

void TestDataset::anotherProgramsLockIsWaitedFor_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("failure"); // empty: the open reads the rows
    QTest::newRow("released within the wait") << 150 << "";
    // -1 holds the lock until the open has returned, which is longer than any wait.
    QTest::newRow("held past the wait") << -1 << "Sqlite3Dataset1 : SQLITE_BUSY - database is locked";
}

void TestDataset::anotherProgramsLockIsWaitedFor()
{
    QFETCH(int, holdMs);
    QFETCH(QString, failure);
    const std::chrono::milliseconds wait(600);
    // Sets the busy wait to 600 ms and leaves the statement budget at its default.
    const ScopedDatasetLimits limits({DefaultDatasetLimits.StatementBudget, wait});
    const QString file = fixture();

    // Another writer, on a thread of its own, holds the file's exclusive
    // lock for holdMs, or until the open has returned (-1).
    std::promise<void> locked;
    std::promise<void> openReturned;
    // The future is taken before the thread starts and moved into it, so the main thread keeps the
    // promise that releases the writer.
    std::thread writer([&, released = openReturned.get_future()] {
        const SqliteConnection db = OpenForWriting(file);
        // BEGIN EXCLUSIVE takes the lock at once, not at the first write.
        ExecuteSql(db.get(), "BEGIN EXCLUSIVE");
        locked.set_value();
        if (holdMs >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        else
            released.wait();
        ExecuteSql(db.get(), "COMMIT");
    });
    // The dataset opens only once the lock is held, so its wait always starts against that lock.
    locked.get_future().wait();

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select code from etable");
    QElapsedTimer elapsed;
    elapsed.start();
    const QString result = failureOf([&] { dataset.Open(); });
    const qint64 waited = elapsed.elapsed();
    // Set after timing, so in the -1 case the lock lasts the whole open. It is set in both cases
    // so that join never waits for ever.
    openReturned.set_value();
    writer.join();

    if (failure.isEmpty()) {
        QCOMPARE(result, QString("<no error>"));
        QCOMPARE(dataset.FieldText("code"), QString("E100"));
    } else {
        QCOMPARE(result, failure);
        // At least 90% of the wait, for example 540 ms of 600, with room for timer slack. Giving
        // up well before that would mean the wait was not applied.
        QVERIFY2(waited >= wait.count() * 9 / 10, qPrintable(QString("gave up after %1 ms").arg(waited)));
    }
}

namespace {

// Copies the database and whichever of its -wal, -shm and -journal files
// exist into `folder` as e.db3: what a writer that stops dead at this moment
// leaves behind.
void copyAsLeft(const QString &database, const QString &folder)
{
    // A plain file copy, not a backup through the engine, so the copies hold whatever the writer
    // had not yet merged into the main file.
    for (const QString suffix : {"", "-wal", "-shm", "-journal"}) {
        // Side files that do not exist are skipped. A failed copy throws, so no test runs on a
        // half-made state.
        if (QFileInfo::exists(database + suffix) && !QFile::copy(database + suffix, folder + "/e.db3" + suffix))
            throw std::runtime_error("cannot copy " + (database + suffix).toStdString());
    }
}

// Only the schema, with no rows, for the WAL and journal states built by hand below.
const char ReferenceTables[] = "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                               "CREATE TABLE version (version TEXT);";

// Puts a database in one of the states another program can leave it in.
void leaveDatabase(const QString &state, const QString &work, const QString &folder)
{
    // The work file and its side files are cleared first, since every data row builds it anew.
    const QString source = work + "/source.db3";
    for (const QString suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(source + suffix);
    const QString target = folder + "/e.db3";
    if (state == "rollback journal") {
        // The rollback-journal state is a finished database with two rows and no side file.
        WriteReferenceDatabase(target, {{"E100", "", "", "", ""}, {"E101", "", "", "", ""}});
    } else if (state.startsWith("wal")) {
        const SqliteConnection db = OpenForWriting(source);
        // wal_autocheckpoint = 0 keeps the engine from merging the log into the file on its own,
        // so only the explicit checkpoints below do it.
        ExecuteSql(db.get(), "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        ExecuteSql(db.get(), ReferenceTables);
        // The TRUNCATE checkpoint puts E100 into the main file and empties the log.
        ExecuteSql(db.get(), "INSERT INTO etable (code) VALUES ('E100'); PRAGMA wal_checkpoint(TRUNCATE);");
        // Only the -wal holds this row.
        ExecuteSql(db.get(), "INSERT INTO etable (code) VALUES ('E101');");
        if (state == "wal, written and closed") {
            ExecuteSql(db.get(), "PRAGMA wal_checkpoint(TRUNCATE);");
            // Copied after a final checkpoint, so the main file alone holds both rows.
            QFile::copy(source, target);
        } else if (state == "wal, what an older reader left") {
            ExecuteSql(db.get(), "PRAGMA wal_checkpoint(TRUNCATE);");
            QFile::copy(source, target);
            // The engine's plain read-only open of a WAL file leaves an
            // empty -wal and a -shm behind.
            sqlite3 *raw = nullptr;
            // A plain read-only open through the engine's default file layer, not the dataset's.
            sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
            const SqliteConnection reader(raw);
            ExecuteSql(reader.get(), "SELECT count(*) FROM etable");
        } else {
            copyAsLeft(source, folder);
            // Without its -shm the live log is expected to fail the open with the message in the
            // data rows that names e.db3-wal.
            if (state == "wal, writer stopped, no -shm")
                QFile::remove(target + "-shm");
            // An empty main file beside a live log is read as a database with no etable.
            if (state == "wal beside an empty file")
                QFile(target).resize(0);
        }
    } else if (state.startsWith("journal")) {
        const SqliteConnection db = OpenForWriting(source);
        ExecuteSql(db.get(), ReferenceTables);
        // 100 rows, E100 to E199, each with 3000 bytes of comments, so the update touches far more
        // pages than a cache of two can hold.
        ExecuteSql(db.get(), "WITH RECURSIVE r(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM r WHERE x < 199)"
                             " INSERT INTO etable (code, comments) SELECT 'E' || x, printf('%.3000c', 'a') FROM r;");
        // A change larger than the page cache: the writer saves its journal
        // and starts writing into the file before it commits. (Without
        // waiting for the disk at each step: the files are copied, not the
        // disk cut off.)
        ExecuteSql(db.get(), "PRAGMA synchronous = OFF; PRAGMA cache_size = 2; BEGIN;"
                             " UPDATE etable SET comments = printf('%.3000c', 'b');");
        // Copied in the middle of the transaction, with the journal beside a file that already
        // holds some new pages.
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
    // Each state runs twice, with the folder writable and with it read-only, and both expect the
    // same outcome.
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
    // The data tag with spaces replaced names each row's folder.
    const QString folder = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    leaveDatabase(state, m_dir.path(), folder);
    AgeFiles(folder);
    const QMap<QString, FileState> before = FolderSnapshot(folder);

    QString result;
    {
        // Kept inside the block, so the folder is released before the snapshot taken after the
        // reads.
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
            // Only the second open's result is compared. Anything the first open changed would
            // show in the folder snapshot instead.
            result = failure == "<no error>" ? codes.join(' ') : failure;
        }
    }
    QCOMPARE(result, read);
    const QMap<QString, FileState> after = FolderSnapshot(folder);
    // The same file names and the same states: no side file appeared or vanished, and no file
    // changed.
    QCOMPARE(after.keys(), before.keys());
    for (const QString &name : before.keys())
        QVERIFY2(after[name] == before[name], qPrintable(name + " changed"));
}

namespace {

// Another program's change to the reference file, made while the dataset
// holds its connection.
void changeTheFile(const QString &change, const QString &file, const QString &work)
{
    // Each change is made by a separate writer while the dataset's connection from the first read
    // stays open.
    if (change == "switched to WAL, writer closed") {
        ExecuteOn(file, "PRAGMA journal_mode = WAL");
    } else if (change == "switched to WAL, writer closed, row added") {
        ExecuteOn(file, "PRAGMA journal_mode = WAL; INSERT INTO etable (code) VALUES ('E102')");
    } else if (change == "replaced by another file") {
        const QString other = work + "/other.db3";
        WriteReferenceDatabase(other, {{"E200", "", "", "", ""}});
        // rename puts a new file at the same path. The expected E200 shows that the next open
        // reads the new file, not the one connected earlier.
        if (::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) != 0)
            throw std::runtime_error("cannot replace the file");
    } else if (change == "switched to WAL and back") {
        ExecuteOn(file, "PRAGMA journal_mode = WAL");
        // Switched back to DELETE, the file ends in its first journal mode with its rows
        // unchanged.
        ExecuteOn(file, "PRAGMA journal_mode = DELETE");
    }
}

} // namespace

void TestDataset::aFileChangedDuringTheSessionIsReadAsItIsNow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("read"); // the codes the second open reads
    QTest::newRow("switched to WAL, writer closed") << "switched to WAL, writer closed" << "E100 E101";
    QTest::newRow("switched to WAL, writer closed, row added")
        << "switched to WAL, writer closed, row added" << "E100 E101 E102";
    QTest::newRow("replaced by another file") << "replaced by another file" << "E200";
    QTest::newRow("switched to WAL and back") << "switched to WAL and back" << "E100 E101";
}

// The way of reading is chosen at every open: a file switched to WAL mode
// while the program runs is read like one found so at start, and nothing
// appears beside it or changes in it.
void TestDataset::aFileChangedDuringTheSessionIsReadAsItIsNow()
{
    QFETCH(QString, change);
    QFETCH(QString, read);
    // The data tag without spaces and commas names each row's folder.
    const QString folder = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/e.db3";
    WriteReferenceDatabase(file, {{"E100", "", "", "", ""}, {"E101", "", "", "", ""}});

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select code from etable");
    const auto codes = [&dataset] {
        QStringList seen;
        const QString failure = failureOf([&] {
            dataset.Open();
            for (; !dataset.EndOfRows(); dataset.NextRow())
                seen << dataset.FieldText("code");
            dataset.Close();
        });
        return failure == "<no error>" ? seen.join(' ') : failure;
    };
    // The first read makes the connection that the change below happens under.
    QCOMPARE(codes(), QString("E100 E101"));

    changeTheFile(change, file, m_dir.path());
    AgeFiles(folder);
    const QMap<QString, FileState> before = FolderSnapshot(folder);
    // Only e.db3 is in the folder before the next reads: the writers left no -wal or -shm behind.
    QCOMPARE(before.keys(), QStringList{"e.db3"});
    // Read twice, so the second read shows the first left the file readable and the folder
    // untouched.
    QCOMPARE(codes(), read);
    QCOMPARE(codes(), read);
    const QMap<QString, FileState> after = FolderSnapshot(folder);
    QCOMPARE(after.keys(), before.keys());
    QVERIFY2(after["e.db3"] == before["e.db3"], "e.db3 changed");
}

void TestDataset::theEngineCannotWriteEvenWhenAsked_data()
{
    QTest::addColumn<QByteArray>("parameters"); // of the URI, as a careless caller might give them
    QTest::addColumn<QString>("sql");
    // A WAL file without its side files, read the ordinary read-only way:
    // the engine's own layer creates "-wal" and "-shm" here.
    QTest::newRow("WAL file without readonly_shm") << QByteArray("mode=ro") << "select count(*) from etable";
    QTest::newRow("WAL file, read-write asked") << QByteArray("mode=rw") << "select count(*) from etable";
    // A real write under mode=rw; the file layer is still expected to refuse it.
    QTest::newRow("a write") << QByteArray("mode=rw") << "insert into etable (code) values ('E1')";
    QTest::newRow("a temporary table") << QByteArray("mode=ro") << "create temp table t (x)";
    QTest::newRow("a checkpoint") << QByteArray("mode=ro") << "pragma wal_checkpoint(truncate)";
}

// The file layer itself refuses to create, write or delete: even a
// connection that asks for it gets an error, and the folder stays as it was.
void TestDataset::theEngineCannotWriteEvenWhenAsked()
{
    QFETCH(QByteArray, parameters);
    QFETCH(QString, sql);
    const QString folder = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/e.db3";
    WriteReferenceDatabase(file, {{"E100", "", "", "", ""}});
    ExecuteOn(file, "PRAGMA journal_mode = WAL");
    AgeFiles(folder);
    const QMap<QString, FileState> before = FolderSnapshot(folder);

    sqlite3 *raw = nullptr;
    // QUrl::fromLocalFile gives a file: URI with the path percent-encoded, and the parameters
    // follow the ?.
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + '?' + parameters;
    // Asks for read-write and create through the layer named by ReadOnlyVfsName. The open's return
    // code is not checked; the failure is expected at the statement.
    sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                    ReadOnlyVfsName());
    const SqliteConnection db(raw);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExecuteSql(db.get(), sql.toUtf8().constData()));
    // The database file itself is still there: nothing deleted it.
    QVERIFY(QFileInfo::exists(file));

    const QMap<QString, FileState> after = FolderSnapshot(folder);
    QCOMPARE(after.keys(), before.keys());
    QVERIFY2(after["e.db3"] == before["e.db3"], "e.db3 changed");
}

void TestDataset::onlyARegularFileIsOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("device") << "device";
}

// A named pipe opened for reading waits for a writer for ever; anything
// but a regular file is reported at once, never read.
void TestDataset::onlyARegularFileIsOpened()
{
    QFETCH(QString, kind);
    const QString folder = path(kind);
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + "/e.db3";
    // A socket is made in every case and closed by the guard; only the socket case binds it to the
    // path.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto closeSocket = qScopeGuard([listening] { ::close(listening); });
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    } else if (kind == "socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(file);
        // The name must be shorter than sun_path, leaving room for the terminating zero that the
        // zeroed address already holds.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    } else {
        // The device case uses /dev/zero, a character device that reads as zeros without end.
        file = "/dev/zero";
    }
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    QElapsedTimer elapsed;
    elapsed.start();
    // The message names only the last part of the path, e.g. e.db3, or zero for the device.
    QCOMPARE(failureOf([&] { dataset.Open(); }),
             QString("Sqlite3Dataset1 : Вместо файла базы данных %1 лежит именованный канал, устройство или сокет: "
                     "база данных читается только из обычного файла. Положите на его место файл базы данных")
                 .arg(QFileInfo(file).fileName()));
    // Under a second: nothing waited on the pipe or read the device.
    QVERIFY(elapsed.elapsed() < 1000);
    QVERIFY(!dataset.Active());
    // A refused file leaves no connection behind.
    QVERIFY(!dataset.HasConnection());

    // Put there while the connection is open, too, after a look at the
    // path has found a regular file: the engine's own open does not wait.
    if (kind != "fifo")
        return;
    const QString real = folder + "/real.db3";
    WriteReferenceDatabase(real, {{"E100", "", "", "", ""}});
    sqlite3 *raw = nullptr;
    // The engine's own open on the pipe through the read-only layer, bypassing the dataset. The
    // failure is expected at the first statement, within two seconds of the start.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, ReadOnlyVfsName());
    const SqliteConnection db(raw);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExecuteSql(db.get(), "select * from etable"));
    QVERIFY(elapsed.elapsed() < 2000);
}

void TestDataset::aPathAsLongAsTheSystemAllowsIsRead_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("journal");
    // Paths of 600 and 4000 encoded bytes; 4000 lies close to Linux's PATH_MAX of 4096.
    QTest::newRow("600 bytes") << 600 << "delete";
    QTest::newRow("4000 bytes") << 4000 << "delete";
    QTest::newRow("4000 bytes, WAL file closed") << 4000 << "wal";
}

void TestDataset::aPathAsLongAsTheSystemAllowsIsRead()
{
    QFETCH(int, length);
    QFETCH(QString, journal);
    QString folder = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(','));
    // Each step adds a slash and 25 letters п, 50 bytes in UTF-8, so 51 bytes, until the folder is
    // within 60 bytes of the target length.
    while (QFile::encodeName(folder).size() + 60 < length)
        folder += "/" + QString(50, QChar(u'п')).left(25);
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/e.db3";
    // The final path is within 70 bytes of the target, for example over 3930 bytes for 4000.
    QVERIFY(QFile::encodeName(file).size() > length - 70);
    // The writing tool has the engine's own limit: made short, moved there.
    const QString shortName = path("short.db3");
    WriteReferenceDatabase(shortName, {{"E100", "Куркумин", "", "", ""}});
    // "wal" leaves a closed file in WAL mode with no side files; "delete" leaves a plain one.
    ExecuteOn(shortName, "PRAGMA journal_mode = " + journal);
    QVERIFY(QFile::rename(shortName, file));

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select title from etable");
    dataset.Open();
    QCOMPARE(dataset.FieldText("title"), QString("Куркумин"));
    // Only e.db3 is in the folder, hidden files included: reading left no side file next to it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"e.db3"});
}

void TestDataset::hugeValuesAndResultsFailQuickly_data()
{
    QTest::addColumn<QString>("schema");
    // The result code the open must fail with; only the primary code is compared.
    QTest::addColumn<int>("resultCode");
    const char view[] = "CREATE VIEW etable AS SELECT 'E330' AS code, %1 AS title, '' AS status,"
                        " '' AS comments, '' AS descr;";
    QTest::newRow("a view that builds 900 MB in one step")
        << QString(view).arg("zeroblob(900000000)") << SQLITE_TOOBIG;
    // Doubling every zero turns 800,000 hex characters into 1,600,000, more than a megabyte in one
    // value.
    QTest::newRow("a view that doubles a value until it is too long")
        << QString(view).arg("replace(hex(zeroblob(400000)), '0', '00')") << SQLITE_TOOBIG;
    QTest::newRow("printf pads out 900 million characters")
        << QString(view).arg("printf('%.900000000c', 'x')") << SQLITE_TOOBIG;
    QTest::newRow("printf with a width from its arguments")
        << QString(view).arg("printf('%*d', 900000000, 1)") << SQLITE_TOOBIG;
    // A 2 MiB value written into the table must still fail when it is read.
    QTest::newRow("a stored value of 2 MiB")
        << "CREATE TABLE etable (code, title, status, comments, descr);"
           "INSERT INTO etable VALUES ('E330', randomblob(2097152), '', '', '');" << SQLITE_TOOBIG;
    // Each row carries 900,000 hex characters: no single row is too big, but a handful of them
    // pass the 4 MiB result limit set below.
    QTest::newRow("rows of 900 KB without end")
        << "CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)"
           " SELECT 'E' || x AS code, hex(zeroblob(450000)) AS title, '' AS status, '' AS comments,"
           " '' AS descr FROM r;" << SQLITE_TOOBIG;
}

// A value longer than a megabyte, or a result larger than the budget,
// fails the open before it takes the machine's memory, and quickly.
void TestDataset::hugeValuesAndResultsFailQuickly()
{
    QFETCH(QString, schema);
    QFETCH(int, resultCode);
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".db3");
    WriteDatabase(file, schema.toUtf8().constData());
    TDatasetLimits limits = DefaultDatasetLimits;
    // A 4 MiB result budget for this test, which the heap check below also uses.
    limits.ResultBytes = 4 * 1024 * 1024;
    const ScopedDatasetLimits scoped(limits);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    // Matches E330 or any code starting with E, so every row of each schema is selected.
    dataset.SetSQL("select * from etable where code = 'E330' or code like 'E%'");
    // Measured around the open, so growth past 4 MiB would mean the huge value or result had been
    // held in memory.
    const qint64 heapBefore = heapInUse();
    QElapsedTimer elapsed;
    elapsed.start();
    int code = SQLITE_OK;
    try {
        dataset.Open();
    } catch (const EDatabaseError &error) {
        code = error.PrimaryResultCode();
    }
    QCOMPARE(code, resultCode);
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
    QVERIFY2(heapInUse() - heapBefore < 4 * 1024 * 1024, qPrintable(QString::number(heapInUse() - heapBefore)));
}

void TestDataset::printfStillFormats_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");
    QTest::newRow("numbers and text") << "printf('%05d|%s|%.2f|%x', 42, 'а', 3.14159, 255)" << "00042|а|3.14|ff";
    // Width 6 and precision 2 of abcdef: ab padded on the left to six characters.
    QTest::newRow("width and precision from arguments") << "printf('[%*.*s]', 6, 2, 'abcdef')" << "[    ab]";
    // 1,000,000 characters stays under the per-value limit of 1 MiB, which is 1,048,576.
    QTest::newRow("a long value within the limit") << "length(printf('%.1000000c', 'x'))" << "1000000";
    // %% gives one percent sign and %q doubles the single quote, so it's becomes it''s.
    QTest::newRow("percent and quoting") << "format('%d%% %q', 5, 'it''s')" << "5% it''s";
    QTest::newRow("no arguments but the format") << "printf('E330')" << "E330";
    // A NULL format reads as empty text.
    QTest::newRow("NULL format") << "printf(NULL)" << "";
}

// The bounded printf gives what the engine's own does.
void TestDataset::printfStillFormats()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    // The statement has no FROM; the fixture only gives it a file to open.
    dataset.SetSQL("select " + expression + " as v");
    dataset.Open();
    QCOMPARE(dataset.FieldText("v"), value);
}

// The result budget grows with the file: a reference far larger than the
// budget alone still answers a search of everything, while a small file
// cannot give more than the budget (hugeValuesAndResultsFailQuickly).
void TestDataset::aLargeReferenceGivesALargeResult()
{
    std::vector<FixtureEntry> entries;
    // Each code and title take some 30 to 40 bytes, so 20,000 rows come to far more than the 64
    // KiB budget set below.
    for (int i = 0; i < 20000; ++i)
        entries.push_back({QStringLiteral("E%1").arg(i), QStringLiteral("Название номер %1").arg(i), "ЕС", "", ""});
    const QString file = path("large-reference.db3");
    WriteReferenceDatabase(file, entries);
    TDatasetLimits limits = DefaultDatasetLimits;
    limits.ResultBytes = 64 * 1024;
    const ScopedDatasetLimits scoped(limits);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select code, title from etable");
    // Succeeds although the result far exceeds 64 KiB, because the budget grows with the size of
    // the file.
    QCOMPARE(failureOf([&] { dataset.Open(); }), QString("<no error>"));
    int rows = 0;
    for (; !dataset.EndOfRows(); dataset.NextRow())
        ++rows;
    QCOMPARE(rows, 20000);
}

// The watchdog stops a statement that produces nothing for its budget, not
// one that takes longer in all: each of these rows takes a fraction of the
// budget, all of them several budgets.
void TestDataset::aLongStatementThatKeepsProducingRowsRunsOn()
{
    // A reference of 300,000 entries, searched for every name: rows come
    // every few microseconds, for several budgets in all.
    const QString file = path("large-search.db3");
    // 300,000 rows written by the engine in a single statement.
    WriteDatabase(file, "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                        "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 300000)"
                        " INSERT INTO etable SELECT 'E' || x, 'Название ' || x, 'ЕС', '', '' FROM r;");
    // A 100 ms budget, while the whole search is expected to take more than 200 ms.
    const auto budget = std::chrono::milliseconds(100);
    const ScopedDatasetLimits limits({budget, DefaultDatasetLimits.BusyTimeout});
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    // upper is applied to both sides alike, and every title holds the letter а of Название, so all
    // 300,000 rows match.
    dataset.SetSQL("select code, title from etable where upper(title) like upper(?)");
    dataset.SetParamValues({"%а%"});
    QElapsedTimer all;
    all.start();
    QCOMPARE(failureOf([&] { dataset.Open(); }), QString("<no error>"));
    // More than two budgets in all shows that the budget did not cut the statement short.
    QVERIFY2(all.elapsed() > budget.count() * 2, qPrintable(QString("%1 ms in all, a budget of %2 ms")
                                                                .arg(all.elapsed()).arg(budget.count())));
    int read = 0;
    for (; !dataset.EndOfRows(); dataset.NextRow())
        ++read;
    QCOMPARE(read, 300000);
}

namespace {

// A bare window that counts its paint events and draws nothing.
class PaintCounter : public QWidget
{
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++Paints; }
};

} // namespace

// While a statement runs the windows are painted again, without any other
// event reaching the program in the middle of the engine's step.
void TestDataset::theWindowsArePaintedWhileAStatementRuns()
{
    const QString file = path("endless-paint.db3");
    WriteDatabase(file, "CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)"
                        " SELECT 'E' || x AS code, '' AS title, 'a' AS status, '' AS comments, '' AS descr FROM r;");
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Drains pending events, the first paints among them, before counting starts.
    QCoreApplication::processEvents();
    bool timerRan = false;
    // A zero-delay timer is queued now. Had it run during the statement, events other than paints
    // would have been delivered there.
    QTimer::singleShot(0, &window, [&timerRan] { timerRan = true; });
    // A 450 ms budget, long enough for several repaints during the endless statement.
    const ScopedDatasetLimits limits({std::chrono::milliseconds(450), DefaultDatasetLimits.BusyTimeout});
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select distinct status from etable");
    const int paintsBefore = window.Paints;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.Open());
    // At least two paints happened inside the open.
    QVERIFY2(window.Paints - paintsBefore >= 2, qPrintable(QString::number(window.Paints - paintsBefore)));
    // The timer's event stays queued until control returns to the event loop after the test.
    QVERIFY(!timerRan);
}

// A search of everything in a large reference reads megabytes; they are
// held while the dataset is open and given back when it closes, and the
// next open reads the whole result again.
void TestDataset::closingGivesALargeResultBack()
{
    // 3000 entries, each with a 500-character descr of Ж, 1000 bytes in UTF-8, so a whole read
    // holds more than 3,000,000 bytes.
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

    // Counted from after the warm-up open and close.
    const qint64 before = heapInUse();
    dataset.Open();
    const qint64 whileOpen = heapInUse() - before;
    QVERIFY2(whileOpen > 3000 * 1000, qPrintable(QString::number(whileOpen)));
    dataset.Close();
    const qint64 afterClose = heapInUse() - before;
    // After Close the growth must be under KeptBufferBytes: a buffer up to that size may stay, and
    // the rest is given back.
    QVERIFY2(afterClose < TSqlite3Dataset::KeptBufferBytes, qPrintable(QString::number(afterClose)));

    dataset.Open();
    // 2999 steps from the first row land on the last row, E2999.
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
    // TITLE in capitals still binds to the column title, since field lookup folds A to Z.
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
    // E101's NULL title and descr clear both views.
    QCOMPARE(title.Caption(), QString());
    QCOMPARE(descr.toPlainText(), QString());
    dataset.NextRow();
    QCOMPARE(title.Caption(), QString("Тартразин"));
    dataset.Close();
    // Closing the dataset empties every view bound to it.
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
    // A view's data field missing from the selected columns fails the Open with the same message
    // as a FieldText miss.
    QCOMPARE(failureOf([&] { dataset.Open(); }), QString("Sqlite3Dataset1 : Field not found : \"descr\""));
    QVERIFY(!dataset.Active());
    // The failed open leaves the memo empty.
    QCOMPARE(descr.toPlainText(), QString());
}

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
