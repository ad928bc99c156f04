#include "support/TestSupport.h"

#include "app/Zolvin.h"
#include "data/Sqlite.h"
#include "platform/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <stdexcept>

MessageBoxRecorder::MessageBoxRecorder(TModalResult answer)
{
    SetMessageBoxAnswerer([this, answer](const TMessageBoxRequest &request) {
        m_requests.push_back(request);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxAnswerer({});
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList texts;
    for (const TMessageBoxRequest &request : m_requests)
        texts << request.Text;
    return texts;
}

namespace {

SqliteConnection openForWriting(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection db(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error(EngineFailureMessage(rc, db.get()).toStdString());
    return db;
}

void execute(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void bindOrNull(sqlite3_stmt *statement, int index, const QString &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void WriteDatabase(const QString &path, const char *sql)
{
    QFile::remove(path);
    const SqliteConnection db = openForWriting(path);
    execute(db.get(), sql);
}

void ExecuteOn(const QString &path, const QString &sql)
{
    const SqliteConnection db = openForWriting(path);
    execute(db.get(), sql.toUtf8().constData());
}

void WriteReferenceDatabase(const QString &path, const std::vector<FixtureEntry> &entries, const QString &version)
{
    QFile::remove(path);
    const SqliteConnection db = openForWriting(path);
    execute(db.get(), "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                      "CREATE TABLE version (version TEXT);");
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)", -1, &raw, nullptr);
    const SqliteStatement insert(raw);
    execute(db.get(), "BEGIN");
    for (const FixtureEntry &entry : entries) {
        bindOrNull(insert.get(), 1, entry.code);
        bindOrNull(insert.get(), 2, entry.title);
        bindOrNull(insert.get(), 3, entry.status);
        bindOrNull(insert.get(), 4, entry.comments);
        bindOrNull(insert.get(), 5, entry.descr);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        sqlite3_reset(insert.get());
    }
    execute(db.get(), "COMMIT");
    sqlite3_stmt *rawVersion = nullptr;
    sqlite3_prepare_v2(db.get(), "INSERT INTO version VALUES (?)", -1, &rawVersion, nullptr);
    const SqliteStatement insertVersion(rawVersion);
    bindOrNull(insertVersion.get(), 1, version);
    sqlite3_step(insertVersion.get());
}

QString DatabaseBesideExecutable()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/e.db3");
}

void RemoveDatabaseBesideExecutable()
{
    const QString path = DatabaseBesideExecutable();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

ProgramSession::ProgramSession()
{
    CreateZolvinForms(m_application);
}

ProgramSession::~ProgramSession()
{
    m_application.DestroyForms();
}

void WhenModal(TForm *form, std::function<void()> action)
{
    auto *timer = new QTimer(form);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, form, [form, timer, action = std::move(action)] {
        if (!form->IsShownModally() || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action();
        // A failed check returns from the action early; the window must
        // still close, or the modal loop under the test would never end.
        if (form->IsShownModally() && form->isVisible())
            form->Close();
    });
    timer->start();
}

void TriggerMenuItem(TForm *form, const QString &text)
{
    const QList<QAction *> topLevel = form->menuBar()->actions();
    for (QAction *action : topLevel) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
        if (action->menu()) {
            for (QAction *item : action->menu()->actions()) {
                if (item->text() == text) {
                    item->trigger();
                    return;
                }
            }
        }
    }
    throw std::runtime_error("no menu item " + text.toStdString());
}
