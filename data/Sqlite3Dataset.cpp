#include "data/Sqlite3Dataset.h"

#include "data/BoundedPrintf.h"
#include "data/DBCtrls.h"
#include "data/ReadOnlyVfs.h"
#include "data/SqliteUpper.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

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

// A statement that runs longer than a glance keeps the windows painted: a
// window uncovered meanwhile would otherwise stay blank until it ends.
constexpr std::chrono::milliseconds RepaintInterval(100);

// Paints the visible windows from where they stand. No event is handled
// here, so no command, timer or close can run inside the engine's step and
// reach a dataset that is in the middle of its open; a paint reads only
// what the widgets hold.
void repaintWindows() noexcept
{
    static bool painting = false;
    auto *const application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (painting || !application || QThread::currentThread() != application->thread())
        return;
    painting = true;
    try {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->repaint();
        }
    } catch (...) {
    }
    painting = false;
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

void TSqlite3Dataset::TStatementWatch::Start(std::chrono::milliseconds newBudget, qint64 fileBytes)
{
    const auto now = std::chrono::steady_clock::now();
    budget = newBudget;
    deadline = now + budget;
    finalDeadline = deadline + std::chrono::milliseconds(fileBytes / 1024);
    nextPaint = now + RepaintInterval;
    rows = 0;
    rowsSeen = 0;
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

void TSqlite3Dataset::fail(const QString &message, int resultCode) const
{
    throw EDatabaseError(message, resultCode).Of(Name());
}

void TSqlite3Dataset::failWithEngine(int code, sqlite3 *db) const
{
    engine([code, db] { ThrowEngineFailure(code, db); });
    Q_UNREACHABLE();
}

template<class Step>
auto TSqlite3Dataset::engine(Step step) const -> decltype(step())
{
    try {
        return step();
    } catch (const EDatabaseError &error) {
        throw error.Of(Name());
    }
}

int TSqlite3Dataset::progress(void *context) noexcept
{
    auto &watch = *static_cast<TStatementWatch *>(context);
    const auto now = std::chrono::steady_clock::now();
    if (watch.rows != watch.rowsSeen) {
        watch.rowsSeen = watch.rows;
        watch.deadline = now + watch.budget;
    }
    if (now >= watch.deadline || now >= watch.finalDeadline)
        return 1;
    if (now >= watch.nextPaint) {
        repaintWindows();
        watch.nextPaint = std::chrono::steady_clock::now() + RepaintInterval;
    }
    return 0;
}

void TSqlite3Dataset::SetFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    if (m_active)
        fail(QStringLiteral("It's not allowed to change Filename in an open dataset"));
    m_connection.reset();
    m_access = {};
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

void TSqlite3Dataset::connect(const TReadOnlyAccess &access)
{
    m_connection.reset();
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(access.Uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                       ReadOnlyVfsName());
    SqliteConnection connection(handle);
    if (opened != SQLITE_OK)
        failWithEngine(opened, connection.get());
    // Before the engine reads anything: one value of a bad file must not
    // take the memory of the machine (a view can build any value).
    sqlite3_limit(connection.get(), SQLITE_LIMIT_LENGTH, DatasetLimits().ValueBytes);
    // Reading the schema runs statements of the engine's own, so the
    // watchdog guards it too.
    sqlite3_progress_handler(connection.get(), ProgressInterval, &TSqlite3Dataset::progress, &m_watch);
    sqlite3_busy_timeout(connection.get(), int(DatasetLimits().BusyTimeout.count()));

    // The engine opens a file lazily; a statement that reads the schema is
    // what tells whether this is a database at all.
    engine([&] { return PrepareStatement(connection.get(), QByteArrayLiteral("Select Name from sqlite_master LIMIT 1")); });

    // The engine's own upper() folds ASCII only; the search compares
    // Russian names in one case, so every connection gets a full one.
    engine([&] { RegisterUpperFunction(connection.get()); });
    engine([&] { RegisterBoundedPrintf(connection.get(), DatasetLimits().ValueBytes); });
    m_connection = std::move(connection);
    m_access = access;
}

void TSqlite3Dataset::open()
{
    QString statementText = m_sql;
    if (statementText.isEmpty()) {
        if (m_tableName.isEmpty())
            fail(QStringLiteral("Tablename not set"));
        statementText = QStringLiteral("Select * from ") + m_tableName + QLatin1Char(';');
    }
    if (m_fileName.isEmpty())
        fail(QStringLiteral("Filename not set"));

    TReadOnlyAccess access = ReadOnlyAccess(m_fileName);
    for (int attempt = 0;; ++attempt) {
        if (access.Uri.isEmpty()) {
            m_connection.reset();
            fail(access.Refusal);
        }
        m_watch.Start(DatasetLimits().StatementBudget, access.Bytes);
        try {
            // A connection made for another state of the file (switched to
            // WAL mode since, or replaced) would read it the wrong way.
            if (!m_connection || !m_access.SameAs(access))
                connect(access);
            m_access.Bytes = access.Bytes;
            readResult(statementText);
            return;
        } catch (const EDatabaseError &error) {
            // Another program may change the file between the look and the
            // read: a writer that closes deletes its WAL files. Then the
            // engine's failure is the wrong answer, and one more look
            // decides again.
            if (attempt > 0 || error.ResultCode() == SQLITE_OK)
                throw;
            const TReadOnlyAccess now = ReadOnlyAccess(m_fileName);
            if (now.SameAs(access))
                throw;
            access = now;
        }
    }
}

void TSqlite3Dataset::readResult(const QString &statementText)
{
    sqlite3 *const db = m_connection.get();
    const SqliteStatement statement = engine([&] { return PrepareStatement(db, statementText.toUtf8()); });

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
                failWithEngine(bound, db);
        }
        const int columns = sqlite3_column_count(statement.get());
        for (int c = 0; c < columns; ++c)
            fieldNames << QString::fromUtf8(sqlite3_column_name(statement.get(), c));

        const qsizetype resultBytes = DatasetLimits().ResultBytes + 2 * m_access.Bytes;
        int stepped;
        while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), c));
                if (value)
                    text.append(value, sqlite3_column_bytes(statement.get(), c));
                valueStarts.append(text.size());
            }
            ++rowCount;
            ++m_watch.rows;
            if (text.size() + valueStarts.size() * qsizetype(sizeof(qsizetype)) > resultBytes) {
                fail(QStringLiteral("Ответ на запрос больше %1 МиБ: в справочнике столько данных не бывает, "
                                    "файл %2 повреждён или подменён. Замените его целым файлом")
                         .arg(resultBytes / (1024 * 1024))
                         .arg(QFileInfo(m_fileName).fileName()),
                     SQLITE_TOOBIG);
            }
        }
        // Rows cut short by a failure would pass for a complete answer.
        if (stepped != SQLITE_DONE)
            failWithEngine(stepped, db);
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
