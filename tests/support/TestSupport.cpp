/*
 * Helpers for tests that drive the whole program as a user would. Fixture databases are written
 * with the same etable and version tables that make_db writes, and are placed beside the
 * executable; the forms are created and shown through ProgramSession and ProgramOnScreen. Input
 * goes in as a device would send it: keys meet shortcuts before widgets, and drags wait real time
 * between steps. A modal window is acted on by a timer armed before the call that opens it, since
 * that call blocks until the window closes. Looks are checked against screenshots by sampling
 * pixels and counting dark ones, xdotool reports the windows of another process, and folder
 * snapshots, aging and a read-only folder let tests watch what the program writes.
 */
#include "support/TestSupport.h"

#include "app/Zolvin.h"
#include "data/SqliteTools.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/FreeButton.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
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
#include <optional>
#include <stdexcept>

#include <sys/fsuid.h>
#include <unistd.h>

// Every box the program raises while this recorder lives is kept in order and answered at once
// with `answer`, so no box waits for a user.
MessageBoxRecorder::MessageBoxRecorder(TModalResult answer)
{
    SetMessageBoxAnswerer([this, answer](const TMessageBoxRequest &request) {
        m_requests.push_back(request);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Clears the answerer the constructor set; boxes raised after the recorder is gone are no
    // longer recorded.
    SetMessageBoxAnswerer({});
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList texts;
    for (const TMessageBoxRequest &request : m_requests)
        texts << request.Text;
    return texts;
}

// Starts from an empty file, so `sql` alone decides the schema and the rows.
void WriteDatabase(const QString &path, const char *sql)
{
    QFile::remove(path);
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), sql);
}

// Unlike WriteDatabase, keeps what the file already holds and runs `sql` on top of it.
void ExecuteOn(const QString &path, const QString &sql)
{
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), sql.toUtf8().constData());
}

// Builds the two tables make_db writes, with rows in the order of `entries`; removing the file
// first keeps out rows of an earlier fixture.
void WriteReferenceDatabase(const QString &path, const std::vector<FixtureEntry> &entries, const QString &version)
{
    QFile::remove(path);
    const SqliteConnection db = OpenForWriting(path);
    ExecuteSql(db.get(), "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                      "CREATE TABLE version (version TEXT);");
    const SqliteStatement insert = PrepareSql(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    // The rows go in one transaction; the version row is inserted afterwards, on its own.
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
    // The path may hold a folder rather than a file; a folder is removed with everything in it.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

ProgramSession::ProgramSession()
{
    // Creates the forms into this session's application; they live until the destructor destroys
    // them.
    CreateZolvinForms(m_application);
}

ProgramSession::~ProgramSession()
{
    m_application.DestroyForms();
}

ProgramOnScreen::ProgramOnScreen()
{
    // Shows the main window, which ProgramTest::init then waits for to become active.
    frmMain->Show();
}

void WhenModal(TForm *form, std::function<void()> action)
{
    // The timer belongs to `form`, so it goes with the window; every 5 ms it checks, and it runs
    // the action only once the window runs modally, is visible and is the active window.
    auto *timer = new QTimer(form);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, form, [form, timer, action = std::move(action)] {
        // A user acts on a window once it is up and has the keys.
        if (!form->IsShownModally() || !form->isVisible() || QApplication::activeWindow() != form)
            return;
        // Stopped before the action, so a nested modal loop that the action opens cannot run it a
        // second time.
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

// Triggers the first action whose caption equals `text` exactly, looking at each top-level action
// of the menu bar and then at its submenu's items.
void TriggerMenuItem(TForm *form, const QString &text)
{
    const QList<QAction *> topLevel = form->menuBar()->actions();
    for (QAction *action : topLevel) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
        // Only one level of submenu is searched; an item nested deeper is not found and ends in
        // the exception.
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

// The widget with focus, else the active window; null when the program has no active window.
QWidget *keyReceiver()
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void sendKey(QEvent::Type type, const DeviceKey &key, QWidget *receiver)
{
    // Carries the native key code and keysym that the device would give, with the native modifiers
    // zero.
    QKeyEvent event(type, key.key, key.modifiers, key.keycode, key.keysym, 0, key.text);
    QApplication::sendEvent(receiver, &event);
}

} // namespace

void PressDeviceKey(const DeviceKey &key)
{
    QWidget *const receiver = keyReceiver();
    if (!receiver)
        throw std::runtime_error("no window takes the keys");
    // A key from the window system meets the window's shortcuts first, as
    // in Qt's own delivery; one that a shortcut takes reaches no widget.
    if (qt_sendShortcutOverrideEvent(receiver, ulong(QDateTime::currentMSecsSinceEpoch()), key.key, key.modifiers,
                                     key.text)) {
        // Only the release is sent, to whatever holds the keys once the shortcut has run.
        if (QWidget *const next = keyReceiver())
            sendKey(QEvent::KeyRelease, key, next);
        return;
    }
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
        // For example 'к' goes out as key 'К' with text 'к'; a digit or a sign keeps its own code.
        PressDeviceKey({key, Qt::NoModifier, 0, 0, QString(c)});
    }
}

void Tap(QWidget *widget, QPoint at)
{
    // A null point, the default, taps the centre of the widget's rect: (39, 14) for an 80 x 30
    // widget.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

void Drag(QWidget *widget, Pointer pointer, QPoint from, QPoint to, int steps, int msPerStep, int holdMs)
{
    // QTest's mouse events only stamp the delay on the event; the time is
    // waited here, so that what runs on timers (a scroller) sees it pass.
    const auto step = [&](int i) { return from + (to - from) * i / std::max(1, steps); };
    // From (0,0) to (100,0) in 4 steps the pointer passes 25, 50, 75 and 100. With 0 steps it is
    // pressed and released at `from`, and the max in `step` keeps the division away from zero.
    const QPoint end = steps ? to : from;
    if (pointer == Pointer::Mouse) {
        // The mouse path presses the left button, waits `msPerStep` before each move and `holdMs`
        // before the release.
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(msPerStep);
            QTest::mouseMove(widget, step(i), msPerStep);
        }
        QTest::qWait(holdMs);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, end, holdMs);
        return;
    }
    // One touch device is made for the whole run and reused by every touch drag.
    static QPointingDevice *const screen = QTest::createTouchDevice();
    QTest::touchEvent(widget, screen).press(0, from);
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(msPerStep);
        QTest::touchEvent(widget, screen).move(0, step(i));
    }
    QTest::qWait(holdMs);
    QTest::touchEvent(widget, screen).release(0, end);
}

namespace {

// The text a user reads on the control, for the kinds the tests check; any other kind gives an
// empty string.
QString shownText(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (const auto *bar = dynamic_cast<const TStatusBar *>(control))
        return bar->PanelText();
    return {};
}

// Only labels and line edits give an alignment here; any other control gives none.
Qt::Alignment shownAlignment(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->alignment();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->alignment();
    return {};
}

// Sum of the three channels, from 0 for black to 765 for white.
int brightness(const QColor &color)
{
    return color.red() + color.green() + color.blue();
}

// Pixels darker than the background around them: the ink of a caption.
int inkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A pixel counts when the mean of its channels is under 110: grey 100,100,100 sums to
            // 300 and counts, white does not. Points outside the image are skipped.
            if (image.valid(x, y) && brightness(image.pixelColor(x, y)) < 3 * 110)
                ++ink;
        }
    }
    return ink;
}

} // namespace

// Expects a bold label at `at`, in the application font's pixel size, showing `caption`, aligned
// left and top, whose size only has to hold its caption.
ControlLook BoldLabelSizedToText(QPoint at, const QString &caption)
{
    ControlLook look;
    look.rect = QRect(at, QSize());
    look.sizedToText = true;
    look.bold = 1;
    look.pixelHeight = -1;
    look.text = caption;
    look.alignment = Qt::AlignLeft | Qt::AlignTop;
    return look;
}

// Checks one control of `window` against `look`, and its geometry and colours against `shot`, an
// image in the window's own coordinates. A field at its neutral value is skipped: a null rect, an
// invalid colour, a negative bold, wordWrap, shadow or light, a zero pixel height, a null text or
// an empty alignment. The first failed check returns from the function.
void CheckLook(QWidget *window, const QImage &shot, QWidget *control, const ControlLook &look)
{
    QVERIFY(control);
    QCOMPARE(control->isVisible(), look.visible);
    QCOMPARE(control->focusPolicy() != Qt::NoFocus && control->isEnabled(), look.takesFocus);
    // A hidden control has no geometry or pixels to check.
    if (!look.visible)
        return;

    const QRect actual(control->mapTo(window, QPoint(0, 0)), control->size());
    // A fixed look must match position and size exactly; one sized to text must start at its point
    // and be at least as large as its text set in one line.
    if (!look.sizedToText && !look.rect.isNull()) {
        QCOMPARE(actual, look.rect);
    } else if (look.sizedToText) {
        QCOMPARE(actual.topLeft(), look.rect.topLeft());
        const QSize text = control->fontMetrics().size(Qt::TextSingleLine, shownText(control));
        QVERIFY2(actual.width() >= text.width() && actual.height() >= text.height(),
                 qPrintable(QStringLiteral("%1 x %2 holds no %3 x %4 text")
                                .arg(actual.width()).arg(actual.height()).arg(text.width()).arg(text.height())));
    }

    if (look.background.isValid()) {
        const QPoint at = actual.topLeft() + look.sample;
        const QColor seen = shot.pixelColor(at);
        QVERIFY2(Near(seen, look.background, 2),
                 QByteArray("background at ") + QByteArray::number(at.x()) + ',' + QByteArray::number(at.y())
                     + " is " + Describe(seen) + ", expected " + Describe(look.background));
    }
    if (look.bold >= 0)
        QCOMPARE(control->font().bold(), bool(look.bold));
    if (look.pixelHeight != 0) {
        // A height of -1 stands for the application font's pixel size, so the check follows
        // whatever font the platform gives.
        const int expected = look.pixelHeight > 0 ? look.pixelHeight : QFontInfo(QApplication::font()).pixelSize();
        QCOMPARE(QFontInfo(control->font()).pixelSize(), expected);
    }
    if (!look.text.isNull())
        QCOMPARE(shownText(control), look.text);
    if (look.alignment)
        QCOMPARE(shownAlignment(control), look.alignment);
    if (look.wordWrap >= 0) {
        const auto *label = qobject_cast<const QLabel *>(control);
        QVERIFY(label);
        QCOMPARE(label->wordWrap(), bool(look.wordWrap));
    }

    if (auto *button = dynamic_cast<TFreeButton *>(control)) {
        if (look.face.isValid())
            QCOMPARE(button->CustomColor(), look.face);
        if (look.back.isValid())
            QCOMPARE(button->BackColor(), look.back);
        // Where the face is its preset itself: the middle of its left edge.
        const int middle = actual.top() + (look.shadow == 1 ? (actual.height() - 3) / 2 : actual.height() / 2);
        const QColor face = shot.pixelColor(actual.left() + 5, middle);
        // The tolerance of 16 allows for the face's own shading around its preset colour.
        QVERIFY2(Near(face, button->CustomColor(), 16), "face " + Describe(face));
        // Around the face, the back colour.
        QVERIFY2(Near(shot.pixelColor(actual.topLeft()), button->BackColor(), 2), "corner");
        if (look.shadow >= 0) {
            QCOMPARE(button->DrawDropShadow(), bool(look.shadow));
            // Right of the face's middle: a shadow darker than the back
            // colour, or the face itself.
            const QColor right = shot.pixelColor(actual.right() - 2, middle);
            // A shadow must be more than 30 darker in channel sum than the back colour and not
            // within 20 of the face, so a face that reaches that far right does not count as a
            // shadow.
            const bool shadowed = brightness(right) < brightness(button->BackColor()) - 30
                                  && !Near(right, button->CustomColor(), 20);
            QVERIFY2(shadowed == bool(look.shadow), "right of the face " + Describe(right));
        }
        if (look.light >= 0) {
            QCOMPARE(button->DrawLight(), bool(look.light));
            // The light brightens the top of the face well beyond its own
            // shading (the preset lightened by half).
            const QColor top = shot.pixelColor(actual.left() + 5, actual.top() + 5);
            // A preset of 100,100,100 lightens to 150,150,150, a sum of 450; the top must then sum
            // to over 510 to count as lit.
            const bool lit = brightness(top) > brightness(button->CustomColor().lighter(150)) + 60;
            QVERIFY2(lit == bool(look.light), "top of the face " + Describe(top));
        }
    }
}

// Tells whether `caption` was drawn bold in `item` of the menu bar. It counts the dark pixels
// there on `shot`, renders the caption both ways in black on white in the bar's font, and takes
// the nearer count: for ink 300 against 250 regular and 330 bold, the distances 50 and 30 say
// bold.
bool DrawnBold(QWidget *menuBar, const QImage &shot, const QRect &item, const QString &caption)
{
    const QRect onShot(menuBar->mapTo(menuBar->window(), item.topLeft()), item.size());
    const int ink = inkIn(shot, onShot);
    const auto drawn = [&](bool bold) {
        QImage image(item.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = menuBar->font();
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, caption);
        painter.end();
        return inkIn(image, image.rect());
    };
    const int regular = drawn(false);
    const int bold = drawn(true);
    // Equal distances answer not bold.
    return std::abs(ink - bold) < std::abs(ink - regular);
}

// Gives the program's standard output, or no value when it runs over 10 seconds, does not start,
// crashes or exits with a nonzero code.
std::optional<QString> ToolOutput(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess process;
    if (!display.isEmpty()) {
        // An empty display leaves the inherited environment alone; otherwise only DISPLAY is
        // replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Lists the visible top-level windows of process `pid` on `display`, each with the id, title and
// size that xdotool reports.
QList<TopLevel> VisibleWindowsOf(qint64 pid, const QString &display)
{
    QList<TopLevel> windows;
    // xdotool fails its search when the process shows no window yet.
    const QString ids =
        ToolOutput("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}, display).value_or(QString());
    for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
        const QString title = ToolOutput("xdotool", {"getwindowname", id}, display).value_or(QString()).trimmed();
        QSize size;
        // The --shell output holds lines such as WIDTH=240, where mid(6) skips the six characters
        // of WIDTH= to give 240; a missing line leaves that side of the size at -1.
        for (const QString &line : ToolOutput("xdotool", {"getwindowgeometry", "--shell", id}, display).value_or(QString()).split('\n')) {
            if (line.startsWith("WIDTH="))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith("HEIGHT="))
                size.setHeight(line.mid(7).toInt());
        }
        windows.append({id, title, size});
    }
    return windows;
}

// Each channel must lie within `tolerance`: 100,100,100 is near 102,98,100 at 2 but not at 1.
bool Near(const QColor &actual, const QColor &expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Red, green and blue as "r,g,b", for failure messages.
QByteArray Describe(const QColor &color)
{
    return QByteArray::number(color.red()) + ',' + QByteArray::number(color.green()) + ','
           + QByteArray::number(color.blue());
}

// Keeps the limits in force before, so the destructor restores them whatever the test set.
ScopedDatasetLimits::ScopedDatasetLimits(const TDatasetLimits &limits)
    : m_previous(DatasetLimits())
{
    SetDatasetLimits(limits);
}

ScopedDatasetLimits::~ScopedDatasetLimits()
{
    SetDatasetLimits(m_previous);
}

// Maps the name of each entry, hidden ones included, to its bytes and modification time, so that
// snapshots taken around a run can be compared. An entry that cannot be opened gets the bytes
// "<unreadable>".
QMap<QString, FileState> FolderSnapshot(const QString &folder)
{
    QMap<QString, FileState> files;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(info.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        files.insert(info.fileName(), {bytes, info.lastModified()});
    }
    return files;
}

void AgeFiles(const QString &folder)
{
    // Every file gets the same modification time, long past; a file written afterwards gets a
    // newer one.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(info.filePath());
        // Setting the time needs the file open for writing; a file where that fails stops the test
        // with an exception.
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(longAgo, QFileDevice::FileModificationTime))
            throw std::runtime_error("cannot age " + info.filePath().toStdString());
    }
}

namespace {
// The user and group "nobody" and "nogroup" of Debian.
constexpr uid_t Nobody = 65534;
}

// Takes write permission from the folder and from every file in it, but keeps the folder
// enterable. Root ignores these bits, so as root the filesystem identity moves to nobody until the
// destructor runs.
ReadOnlyFolder::ReadOnlyFolder(const QString &folder)
    : m_folder(folder)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::setPermissions(info.filePath(), readOnly);
    QFile::setPermissions(folder, readOnly | enter);
    if (geteuid() == 0) {
        // The way down to the folder must be open to that user too.
        const QString parent = QFileInfo(folder).absolutePath();
        QFile::setPermissions(parent, QFile::permissions(parent) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        setfsgid(Nobody);
        setfsuid(Nobody);
        // setfsuid returns the identity in force before the call, so this second call answers
        // 65534 only when the first one took effect.
        m_changedIdentity = setfsuid(Nobody) == int(Nobody);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Root comes back before the permissions are restored, because nobody does not own the files
    // and cannot change them.
    if (m_changedIdentity) {
        setfsuid(0);
        setfsgid(0);
    }
    // Files end up readable and writable by their owner and readable by everyone else; the folder
    // also gets execute for all, so it can be entered.
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther;
    QFile::setPermissions(m_folder, readWrite | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    for (const QFileInfo &info : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::setPermissions(info.filePath(), readWrite);
}

// True when no file can be created in the folder; a probe that could be created is removed again.
bool ReadOnlyFolder::Holds() const
{
    QFile probe(m_folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return false;
}
