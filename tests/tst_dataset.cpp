// The dataset over the engine: what an open reads, what it refuses, and the
// messages its failures carry, against small databases made here.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    void fieldNamesIgnoreCaseOfLatinLetters_data();
    void fieldNamesIgnoreCaseOfLatinLetters();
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

void TestDataset::fieldNamesIgnoreCaseOfLatinLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "code" << true;
    QTest::newRow("upper") << "CODE" << true;
    QTest::newRow("mixed") << "Code" << true;
    QTest::newRow("other column") << "codes" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDataset::fieldNamesIgnoreCaseOfLatinLetters()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(fixture());
    dataset.SetSQL("select * from etable");
    dataset.Open();
    if (found) {
        QCOMPARE(dataset.FieldText(name), QString("E100"));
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
    // Rows large enough to spill onto overflow pages, then the file cut
    // short: the first rows still read, the later ones cannot.
    const QString file = path("truncated.db3");
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back({QString("E%1").arg(i), QString("title %1").arg(i), "", QString(3000, QChar('x')), ""});
    WriteReferenceDatabase(file, entries);
    QFile cut(file);
    QVERIFY(cut.open(QIODevice::ReadWrite));
    QVERIFY(cut.resize(cut.size() / 2));
    cut.close();

    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(file);
    dataset.SetSQL("select * from etable");
    // Rows cut short must not pass for a complete result.
    const QString failure = failureOf([&] { dataset.Open(); });
    QVERIFY2(failure.startsWith("Sqlite3Dataset1 : SQLITE_CORRUPT - "), qPrintable(failure));
    QVERIFY(!dataset.Active());
    QVERIFY(dataset.EndOfRows());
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
