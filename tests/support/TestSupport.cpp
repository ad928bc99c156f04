#include "support/TestSupport.h"

#include "app/Zolvin.h"
#include "data/SqliteTools.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdlib>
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

void WriteDatabase(const QString &path, const char *sql)
{
    QFile::remove(path);
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), sql);
}

void ExecuteOn(const QString &path, const QString &sql)
{
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), sql.toUtf8().constData());
}

void WriteReferenceDatabase(const QString &path, const std::vector<FixtureEntry> &entries, const QString &version)
{
    QFile::remove(path);
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                      "CREATE TABLE version (version TEXT);");
    const SqliteStatement insert = PrepareSql(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    ExecuteSql(db.get(), "BEGIN");
    for (const FixtureEntry &entry : entries) {
        BindText(insert.get(), 1, entry.code);
        BindText(insert.get(), 2, entry.title);
        BindText(insert.get(), 3, entry.status);
        BindText(insert.get(), 4, entry.comments);
        BindText(insert.get(), 5, entry.descr);
        StepDone(db.get(), insert.get());
    }
    ExecuteSql(db.get(), "COMMIT");
    const SqliteStatement insertVersion = PrepareSql(db.get(), "INSERT INTO version VALUES (?)");
    BindText(insertVersion.get(), 1, version);
    StepDone(db.get(), insertVersion.get());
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
        // A user acts on a window once it is up and has the keys.
        if (!form->IsShownModally() || !form->isVisible() || QApplication::activeWindow() != form)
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

namespace {

QWidget *keyReceiver()
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void sendKey(QEvent::Type type, const DeviceKey &key, QWidget *receiver)
{
    QKeyEvent event(type, key.key, key.modifiers, key.keycode, key.keysym, 0, key.text);
    QApplication::sendEvent(receiver, &event);
}

} // namespace

void PressDeviceKey(const DeviceKey &key)
{
    QWidget *const receiver = keyReceiver();
    if (!receiver)
        throw std::runtime_error("no window takes the keys");
    sendKey(QEvent::KeyPress, key, receiver);
    // A press may close the window; the release then goes wherever the
    // keys went next, or nowhere.
    if (QWidget *const next = keyReceiver())
        sendKey(QEvent::KeyRelease, key, next);
}

void TypeText(const QString &text)
{
    for (const QChar c : text) {
        // Qt names a letter key by its capital; the keycode does not matter
        // to a text field.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        PressDeviceKey({key, Qt::NoModifier, 0, 0, QString(c)});
    }
}

void Tap(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

bool Near(const QColor &actual, const QColor &expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QByteArray Describe(const QColor &color)
{
    return QByteArray::number(color.red()) + ',' + QByteArray::number(color.green()) + ','
           + QByteArray::number(color.blue());
}
