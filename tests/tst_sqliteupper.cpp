/*
 * Checks RegisterUpperFunction, which installs an upper() SQL function on an sqlite3 connection.
 * Each test opens a fresh in-memory database, registers the function and runs statements through
 * it. The cases cover folding as Qt does, Ё read as Е, LIKE matching regardless of case, use in an
 * index expression, and an exception that carries the engine's message when registration fails.
 * The helpers wrap raw handles in unique_ptr with custom deleters, so a QVERIFY that returns early
 * still closes the database and finalizes the statement.
 */
#include "data/SqliteUpper.h"

#include <QString>
#include <QTest>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

struct CloseDatabase
{
    void operator()(sqlite3 *db) const noexcept { sqlite3_close(db); }
};
struct FinalizeStatement
{
    void operator()(sqlite3_stmt *statement) const noexcept { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The handle is wrapped before rc is checked, because sqlite3_open can hand back a handle even on
// failure, and it must still be closed; on failure the caller gets a null Database.
Database openMemory()
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open(":memory:", &raw);
    Database db(raw);
    return rc == SQLITE_OK ? std::move(db) : nullptr;
}

// The result code is not checked: a failed prepare leaves raw null, and the caller tests the
// Statement and reads sqlite3_errmsg.
Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

bool execute(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// An invalid QVariant binds NULL, qlonglong an integer and double a real, while every other type
// goes in as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 goes out of
// scope on return.
void bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(statement, index);
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant columnValue(sqlite3_stmt *statement, int index)
{
    // NULL becomes an invalid QVariant, so it compares equal to the expected QVariant() of the
    // "null" row.
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return {};
    // sqlite3_column_text renders any non-null value as text; the byte count is read after it, so
    // it measures that text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
}

} // namespace

class TestSqliteUpper : public QObject
{
    Q_OBJECT

private slots:
    void foldsLikeQt_data();
    void foldsLikeQt();
    void likeMatchesWhateverTheCase_data();
    void likeMatchesWhateverTheCase();
    void servesAnIndexOnAnExpression();
    void failureCarriesTheEngineMessage();
};

void TestSqliteUpper::foldsLikeQt_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");
    // expectedType is the storage class of the result: text stays text, numbers come back as text
    // ("42", "2.5"), and NULL stays NULL.
    QTest::addColumn<int>("expectedType");

    QTest::newRow("latin") << QVariant(QStringLiteral("turmeric")) << QVariant(QStringLiteral("TURMERIC")) << SQLITE_TEXT;
    QTest::newRow("cyrillic") << QVariant(QStringLiteral("куркумин")) << QVariant(QStringLiteral("КУРКУМИН")) << SQLITE_TEXT;
    // "Ё" is folded to "Е" too: Russian is mostly typed without its dots.
    QTest::newRow("yo folds to ye") << QVariant(QStringLiteral("ёлка Ё")) << QVariant(QStringLiteral("ЕЛКА Е")) << SQLITE_TEXT;
    QTest::newRow("mixed scripts, digits, punctuation")
        << QVariant(QStringLiteral("Витамин b12, 5 мг/сут."))
        << QVariant(QStringLiteral("ВИТАМИН B12, 5 МГ/СУТ.")) << SQLITE_TEXT;
    QTest::newRow("already upper") << QVariant(QStringLiteral("ИМБИРЬ")) << QVariant(QStringLiteral("ИМБИРЬ")) << SQLITE_TEXT;
    // The whole string is mapped, so the result can be longer than the input: "straße" has 6
    // characters and "STRASSE" has 7.
    QTest::newRow("one letter to two") << QVariant(QStringLiteral("straße")) << QVariant(QStringLiteral("STRASSE")) << SQLITE_TEXT;
    // An empty input gives empty text, not NULL.
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("")) << SQLITE_TEXT;
    QTest::newRow("null") << QVariant() << QVariant() << SQLITE_NULL;
    QTest::newRow("integer") << QVariant(qlonglong(42)) << QVariant(QStringLiteral("42")) << SQLITE_TEXT;
    QTest::newRow("real") << QVariant(2.5) << QVariant(QStringLiteral("2.5")) << SQLITE_TEXT;
}

void TestSqliteUpper::foldsLikeQt()
{
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    QFETCH(int, expectedType);

    const Database db = openMemory();
    QVERIFY(db);
    // The registration replaces upper() for this connection only, and it must precede prepare so
    // that the statement uses it.
    RegisterUpperFunction(db.get());
    const Statement select = prepare(db.get(), "select upper(?)");
    QVERIFY2(select, sqlite3_errmsg(db.get()));
    bind(select.get(), 1, input);

    QCOMPARE(sqlite3_step(select.get()), SQLITE_ROW);
    QCOMPARE(sqlite3_column_type(select.get(), 0), expectedType);
    QCOMPARE(columnValue(select.get(), 0), expected);
}

void TestSqliteUpper::likeMatchesWhateverTheCase_data()
{
    // Both sides pass through upper(), so differences of case and of Ё against Е are gone before
    // LIKE compares. A pattern without % must match the whole title, so "куркумин" finds
    // "Куркумин" but not "Куркума длинная", and "%зелё%" becomes "%ЗЕЛЕ%", which matches "Зеленый
    // S".
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expectedTitles");

    QTest::newRow("lower finds capitalised") << QStringLiteral("куркумин") << QStringList{QStringLiteral("Куркумин")};
    QTest::newRow("upper finds lower") << QStringLiteral("ЧАГА") << QStringList{QStringLiteral("чага")};
    QTest::newRow("wildcards, yo") << QStringLiteral("%ЁЖ%") << QStringList{QStringLiteral("Ёжевика")};
    QTest::newRow("ye finds yo") << QStringLiteral("%желт%") << QStringList{QStringLiteral("Жёлтый солнечный закат")};
    QTest::newRow("upper ye finds yo") << QStringLiteral("%ЖЕЛТ%") << QStringList{QStringLiteral("Жёлтый солнечный закат")};
    QTest::newRow("yo finds yo") << QStringLiteral("%жёлт%") << QStringList{QStringLiteral("Жёлтый солнечный закат")};
    QTest::newRow("yo finds ye") << QStringLiteral("%зелё%") << QStringList{QStringLiteral("Зеленый S")};
    QTest::newRow("latin still works") << QStringLiteral("omega%") << QStringList{QStringLiteral("Omega-3")};
    QTest::newRow("no match") << QStringLiteral("имбирь") << QStringList{};
}

void TestSqliteUpper::likeMatchesWhateverTheCase()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expectedTitles);

    const Database db = openMemory();
    QVERIFY(db);
    RegisterUpperFunction(db.get());
    QVERIFY(execute(db.get(), "create table item(title text);"
                              "insert into item values ('Куркумин'), ('чага'), ('Ёжевика'), ('Omega-3'), ('Куркума длинная'),"
                              " ('Жёлтый солнечный закат'), ('Зеленый S');"));
    // The rows are ordered by rowid, so found lists titles in the order they were inserted.
    const Statement select = prepare(db.get(), "select title from item where upper(title) like upper(?) order by rowid");
    QVERIFY2(select, sqlite3_errmsg(db.get()));
    bind(select.get(), 1, pattern);

    QStringList found;
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        found << columnValue(select.get(), 0).toString();
    QCOMPARE(found, expectedTitles);
}

void TestSqliteUpper::servesAnIndexOnAnExpression()
{
    // SQLite accepts only deterministic functions in an index expression.
    const Database db = openMemory();
    QVERIFY(db);
    RegisterUpperFunction(db.get());
    QVERIFY(execute(db.get(), "create table item(title text); insert into item values ('Куркумин');"));
    // The index is created only if the function is registered as deterministic; the query below
    // then finds the row through the same expression.
    QVERIFY2(execute(db.get(), "create index item_upper on item(upper(title))"), sqlite3_errmsg(db.get()));

    const Statement select = prepare(db.get(), "select count(*) from item where upper(title) = 'КУРКУМИН'");
    QVERIFY(select);
    QCOMPARE(sqlite3_step(select.get()), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(select.get(), 0), 1);
}

void TestSqliteUpper::failureCarriesTheEngineMessage()
{
    // Replacing a function while a statement that may call it is running is
    // refused by the engine, which is a real failure to provoke.
    const Database db = openMemory();
    QVERIFY(db);
    RegisterUpperFunction(db.get());
    QVERIFY(execute(db.get(), "create table item(title text); insert into item values ('a'), ('b');"));
    const Statement running = prepare(db.get(), "select upper(title) from item");
    QVERIFY(running);
    // One row of two has been read, so the statement is still running when registration is tried
    // again.
    QCOMPARE(sqlite3_step(running.get()), SQLITE_ROW);

    try {
        RegisterUpperFunction(db.get());
        QFAIL("registering over a running statement did not throw");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QString::fromUtf8(sqlite3_errmsg(db.get())));
        // Guards the comparison above, which two empty messages would also pass.
        QVERIFY(!QString::fromUtf8(error.what()).isEmpty());
    }
}

QTEST_APPLESS_MAIN(TestSqliteUpper)
#include "tst_sqliteupper.moc"
