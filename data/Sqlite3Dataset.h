#pragma once

#include "data/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

class TDatasource;

// A failure of a dataset, reading "<component name> : <message>".
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message);
};

// How long the engine may keep the program waiting. A statement that does
// not end (an endless recursive view in a damaged file, say) is interrupted
// once an open has run for StatementBudget, and fails the open like any
// other failure of the engine; a lock that another program holds on the
// file (an updater, a backup) is waited for up to BusyTimeout.
struct TDatasetLimits
{
    std::chrono::milliseconds StatementBudget;
    std::chrono::milliseconds BusyTimeout;
};
// A search over 100,000 entries takes about a quarter of a second on a
// desktop machine, the real list of about 500 entries a few milliseconds:
// five seconds leaves a slow handheld a wide margin.
inline constexpr TDatasetLimits DefaultDatasetLimits{std::chrono::seconds(5), std::chrono::seconds(2)};

// The limits that every open from now on runs under. The program keeps the
// defaults; tests shorten them to reach a limit in a fraction of a second.
TDatasetLimits DatasetLimits();
void SetDatasetLimits(const TDatasetLimits &limits);

// Runs one SELECT statement with text parameters against the database file
// and holds the whole result as text, with a current row. The connection is
// read-only: the program never writes to its file, never creates it or any
// file beside it, and never takes a write lock on it.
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
    void connect();
    void resetResult();
    void refreshViews();
    [[noreturn]] void fail(const QString &message) const;
    [[noreturn]] void failWithEngine(int code) const;
    static int progress(void *deadline) noexcept;

    QString m_fileName;
    QString m_sql;
    QStringList m_paramValues;
    QString m_tableName;

    SqliteConnection m_connection;
    // When the running open is interrupted; the engine's progress handler
    // reads it.
    std::chrono::steady_clock::time_point m_deadline;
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
