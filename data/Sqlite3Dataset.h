#pragma once

#include "data/ReadOnlyAccess.h"
#include "data/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>
#include <vector>

class TDatasource;

// How long the engine may keep the program waiting, and how much a bad file
// may make it hold.
//   - StatementBudget: a statement that produces no row for this long (an
//     endless view in a damaged file, say) is interrupted and fails the
//     open like any other failure of the engine. A long statement that
//     keeps producing rows runs on, up to the budget and a millisecond
//     for each KiB of the file in all: reading a file takes time in
//     proportion to its size, while a view in a small file that yields an
//     endless stream of rows, each after much hidden work, must still end.
//   - BusyTimeout: a lock that another program holds on the file (an
//     updater, a backup) is waited for up to this long.
//   - ValueBytes: the longest single value the engine will build or read
//     (SQLITE_LIMIT_LENGTH); a longer one fails the open with
//     SQLITE_TOOBIG before it is built.
//   - ResultBytes: the most a dataset holds of one result beyond twice the
//     size of the file (with its "-wal"): a result is made of what the file
//     holds, so a large reference may give a large result, but a small bad
//     file cannot make the program hold more than this. A larger result
//     fails the open as soon as it passes the limit.
struct TDatasetLimits
{
    std::chrono::milliseconds StatementBudget;
    std::chrono::milliseconds BusyTimeout;
    // The longest description of the reference is a few KiB.
    int ValueBytes = 1024 * 1024;
    // The largest result of the shipped reference, a search of everything,
    // holds about 30 KiB.
    qsizetype ResultBytes = qsizetype(16) * 1024 * 1024;
};
// A search over 100,000 entries takes about a quarter of a second on a
// desktop machine, the real list of about 500 entries a few milliseconds,
// and either produces its first row within milliseconds: five seconds
// without a row leaves a slow handheld a wide margin.
inline constexpr TDatasetLimits DefaultDatasetLimits{std::chrono::seconds(5), std::chrono::seconds(2)};

// The limits that every open from now on runs under. The program keeps the
// defaults; tests shorten them to reach a limit in a fraction of a second.
TDatasetLimits DatasetLimits();
void SetDatasetLimits(const TDatasetLimits &limits);

// Runs one SELECT statement with text parameters against the database file
// and holds the whole result as text, with a current row. The connection is
// read-only by construction (ReadOnlyVfs.h): the program never writes to
// its file, never creates it or any file beside it, and never takes a write
// lock on it. How to read the file is decided again at every open.
class TSqlite3Dataset : public QObject
{
public:
    TSqlite3Dataset(QObject *owner, const QString &name);
    ~TSqlite3Dataset() override;

    QString Name() const { return objectName(); }

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);

    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql) { m_sql = sql; }
    QStringList ParamValues() const { return m_paramValues; }
    void SetParamValues(const QStringList &values) { m_paramValues = values; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &tableName) { m_tableName = tableName; }

    bool Active() const { return m_active; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    bool EndOfRows() const { return m_endOfRows; }
    void NextRow();

    // The named column of the current row; empty for no value and in a
    // result without rows. Names match ignoring the case of A to Z.
    QString FieldText(const QString &fieldName) const;
    int FieldIndex(const QString &fieldName) const;

    bool HasConnection() const { return bool(m_connection); }

    // The most a closed dataset keeps of its last result's buffers.
    static constexpr qsizetype KeptBufferBytes = 64 * 1024;

private:
    friend class TDatasource;
    void attach(TDatasource *source);
    void detach(TDatasource *source);

    void open();
    void connect(const TReadOnlyAccess &access);
    void readResult(const QString &statementText);
    void resetResult();
    void refreshViews();
    [[noreturn]] void fail(const QString &message, int resultCode = 0) const;
    [[noreturn]] void failWithEngine(int code, sqlite3 *db) const;
    // Runs a step of the engine's, reporting its failure as this dataset's.
    template<class Step>
    auto engine(Step step) const -> decltype(step());
    static int progress(void *watch) noexcept;

    // What the engine's progress handler watches while a statement runs.
    struct TStatementWatch
    {
        std::chrono::milliseconds budget{};
        std::chrono::steady_clock::time_point deadline;
        // However many rows come.
        std::chrono::steady_clock::time_point finalDeadline;
        std::chrono::steady_clock::time_point nextPaint;
        // Rows produced so far, and as many as the handler has seen: each
        // new row moves the deadline on.
        size_t rows = 0;
        size_t rowsSeen = 0;
        void Start(std::chrono::milliseconds budget, qint64 fileBytes);
    };

    QString m_fileName;
    QString m_sql;
    QStringList m_paramValues;
    QString m_tableName;

    SqliteConnection m_connection;
    // How the connection reads its file, as decided when it was made.
    TReadOnlyAccess m_access;
    TStatementWatch m_watch;
    bool m_active = false;
    QStringList m_fieldNames;
    mutable std::vector<std::pair<QString, int>> m_resolvedNames;
    // The whole result as the engine's UTF-8, value after value, row after
    // row: one allocation instead of one string per value, converted to
    // QString only when a value is read. Value i spans
    // [m_valueStarts[i], m_valueStarts[i + 1]); NULL and empty text are both
    // an empty span, "no value". Qt's containers grow through realloc, which
    // can extend a large buffer where it lies instead of copying it, page by
    // fresh page, each time it doubles.
    QByteArray m_text;
    QList<qsizetype> m_valueStarts;
    size_t m_rowCount = 0;
    size_t m_currentRow = 0;
    bool m_endOfRows = true;

    std::vector<TDatasource *> m_sources;
};
