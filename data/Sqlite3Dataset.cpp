#include "data/Sqlite3Dataset.h"

#include "data/DBCtrls.h"
#include "data/ReadOnlyAccess.h"
#include "data/SqliteUpper.h"

#include <QFileInfo>

#include <algorithm>

namespace {

TDatasetLimits &currentLimits()
{
    static TDatasetLimits limits = DefaultDatasetLimits;
    return limits;
}

// The engine calls back after this many of its instructions: often enough
// to stop within a few milliseconds of the deadline, rarely enough that
// reading the clock costs nothing measurable.
constexpr int ProgressInterval = 1000;

// The engine's own words for a journal left by an interrupted writer are
// "attempt to write a readonly database", which reads as if Zolvin had
// tried to write. What the user can do about it is the message.
QString hotJournalMessage(sqlite3 *db)
{
    const QString file = QFileInfo(QString::fromUtf8(sqlite3_db_filename(db, "main"))).fileName();
    return QStringLiteral("База данных записана не до конца: другая программа прервалась, когда меняла её, "
                          "и оставила файл %1. Откройте базу этой программой, чтобы она закончила запись, "
                          "или замените %2 целым файлом (SQLITE_READONLY_ROLLBACK)")
        .arg(file + QStringLiteral("-journal"), file);
}

QString failureMessage(int code, sqlite3 *db)
{
    if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK)
        return hotJournalMessage(db);
    return EngineFailureMessage(code, db);
}

} // namespace

TDatasetLimits DatasetLimits()
{
    return currentLimits();
}

void SetDatasetLimits(const TDatasetLimits &limits)
{
    currentLimits() = limits;
}

EDatabaseError::EDatabaseError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

TSqlite3Dataset::TSqlite3Dataset(QObject *owner, const QString &name)
    : QObject(owner)
{
    setObjectName(name);
}

TSqlite3Dataset::~TSqlite3Dataset()
{
    for (TDatasource *source : m_sources)
        source->m_dataSet = nullptr;
}

void TSqlite3Dataset::fail(const QString &message) const
{
    throw EDatabaseError(Name() + QStringLiteral(" : ") + message);
}

void TSqlite3Dataset::failWithEngine(int code) const
{
    fail(failureMessage(code, m_connection.get()));
}

int TSqlite3Dataset::progress(void *deadline) noexcept
{
    return std::chrono::steady_clock::now() >= *static_cast<const std::chrono::steady_clock::time_point *>(deadline);
}

void TSqlite3Dataset::SetFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    if (m_active)
        fail(QStringLiteral("It's not allowed to change Filename in an open dataset"));
    m_connection.reset();
    m_fileName = fileName;
}

void TSqlite3Dataset::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        open();
    } else {
        resetResult();
        refreshViews();
    }
}

void TSqlite3Dataset::connect()
{
    if (m_fileName.isEmpty())
        fail(QStringLiteral("Filename not set"));

    const TReadOnlyAccess access = ReadOnlyAccess(m_fileName);
    if (access.Uri.isEmpty())
        fail(access.Refusal);
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(access.Uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                       nullptr);
    SqliteConnection connection(handle);
    if (opened != SQLITE_OK)
        fail(failureMessage(opened, connection.get()));
    // Reading the schema runs statements of the engine's own, so the
    // watchdog guards it too.
    sqlite3_progress_handler(connection.get(), ProgressInterval, &TSqlite3Dataset::progress, &m_deadline);
    sqlite3_busy_timeout(connection.get(), int(DatasetLimits().BusyTimeout.count()));

    // The engine opens a file lazily; a statement that reads the schema is
    // what tells whether this is a database at all.
    sqlite3_stmt *check = nullptr;
    const int prepared = sqlite3_prepare_v2(connection.get(), "Select Name from sqlite_master LIMIT 1", -1,
                                            &check, nullptr);
    SqliteStatement checkOwner(check);
    if (prepared != SQLITE_OK)
        fail(failureMessage(prepared, connection.get()));

    // The engine's own upper() folds ASCII only; the search compares
    // Russian names in one case, so every connection gets a full one.
    try {
        RegisterUpperFunction(connection.get());
    } catch (const std::runtime_error &error) {
        fail(QString::fromUtf8(error.what()));
    }
    m_connection = std::move(connection);
}

void TSqlite3Dataset::open()
{
    QString statementText = m_sql;
    if (statementText.isEmpty()) {
        if (m_tableName.isEmpty())
            fail(QStringLiteral("Tablename not set"));
        statementText = QStringLiteral("Select * from ") + m_tableName + QLatin1Char(';');
    }
    m_deadline = std::chrono::steady_clock::now() + DatasetLimits().StatementBudget;
    if (!m_connection)
        connect();

    sqlite3 *const db = m_connection.get();
    const QByteArray utf8 = statementText.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr);
    SqliteStatement statement(raw);
    if (prepared != SQLITE_OK)
        failWithEngine(prepared);

    QStringList fieldNames;
    QByteArray text = std::move(m_text);
    QList<qsizetype> valueStarts = std::move(m_valueStarts);
    text.truncate(0);
    valueStarts.clear();
    valueStarts.append(0);
    size_t rowCount = 0;
    if (statement) {
        const int parameters = sqlite3_bind_parameter_count(statement.get());
        for (int i = 0; i < parameters && i < m_paramValues.size(); ++i) {
            const QByteArray value = m_paramValues[i].toUtf8();
            const int bound = sqlite3_bind_text(statement.get(), i + 1, value.constData(), int(value.size()),
                                                SQLITE_TRANSIENT);
            if (bound != SQLITE_OK)
                failWithEngine(bound);
        }
        const int columns = sqlite3_column_count(statement.get());
        for (int c = 0; c < columns; ++c)
            fieldNames << QString::fromUtf8(sqlite3_column_name(statement.get(), c));

        int stepped;
        while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), c));
                if (value)
                    text.append(value, sqlite3_column_bytes(statement.get(), c));
                valueStarts.append(text.size());
            }
            ++rowCount;
        }
        // Rows cut short by a failure would pass for a complete answer.
        if (stepped != SQLITE_DONE)
            failWithEngine(stepped);
    }

    m_fieldNames = std::move(fieldNames);
    m_resolvedNames.clear();
    m_text = std::move(text);
    m_valueStarts = std::move(valueStarts);
    m_rowCount = rowCount;
    m_currentRow = 0;
    m_endOfRows = m_rowCount == 0;
    m_active = true;
    try {
        for (const TDatasource *source : m_sources)
            source->resolveFields();
    } catch (...) {
        resetResult();
        throw;
    }
    refreshViews();
}

void TSqlite3Dataset::resetResult()
{
    m_active = false;
    m_fieldNames.clear();
    m_resolvedNames.clear();
    // A buffer the size of any result of the shipped reference (the largest,
    // a search of everything, fills about 30 KiB) stays for the next open.
    // A larger one, which only a far larger reference gives, is given back:
    // a search of 100,000 entries would otherwise hold its megabytes to the
    // end of the session.
    if (m_text.capacity() + m_valueStarts.capacity() * qsizetype(sizeof(qsizetype)) > KeptBufferBytes) {
        m_text = QByteArray();
        m_valueStarts = QList<qsizetype>();
    } else {
        m_text.truncate(0);
        m_valueStarts.clear();
    }
    m_rowCount = 0;
    m_currentRow = 0;
    m_endOfRows = true;
}

void TSqlite3Dataset::NextRow()
{
    if (!m_active || m_endOfRows)
        return;
    if (m_currentRow + 1 < m_rowCount) {
        ++m_currentRow;
        refreshViews();
    } else {
        m_endOfRows = true;
    }
}

int TSqlite3Dataset::FieldIndex(const QString &fieldName) const
{
    // Case is ignored for A to Z only, as the engine compares identifiers.
    auto sameName = [&fieldName](const QString &candidate) {
        if (candidate.size() != fieldName.size())
            return false;
        for (qsizetype i = 0; i < candidate.size(); ++i) {
            const char16_t a = candidate[i].unicode();
            const char16_t b = fieldName[i].unicode();
            const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
            if (fold(a) != fold(b))
                return false;
        }
        return true;
    };
    // A reader asks for the same few names on every row.
    for (const auto &[name, index] : m_resolvedNames) {
        if (name == fieldName)
            return index;
    }
    const auto found = std::find_if(m_fieldNames.cbegin(), m_fieldNames.cend(), sameName);
    if (found == m_fieldNames.cend())
        fail(QStringLiteral("Field not found : \"%1\"").arg(fieldName));
    const int index = int(found - m_fieldNames.cbegin());
    m_resolvedNames.emplace_back(fieldName, index);
    return index;
}

QString TSqlite3Dataset::FieldText(const QString &fieldName) const
{
    const int index = FieldIndex(fieldName);
    if (m_rowCount == 0)
        return {};
    const size_t value = m_currentRow * size_t(m_fieldNames.size()) + size_t(index);
    const qsizetype start = m_valueStarts[qsizetype(value)];
    return QString::fromUtf8(m_text.constData() + start, m_valueStarts[qsizetype(value) + 1] - start);
}

void TSqlite3Dataset::attach(TDatasource *source)
{
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void TSqlite3Dataset::detach(TDatasource *source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void TSqlite3Dataset::refreshViews()
{
    for (const TDatasource *source : m_sources)
        source->refreshViews();
}
