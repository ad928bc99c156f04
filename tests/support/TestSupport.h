#pragma once

#include "data/Sqlite3Dataset.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QImage>
#include <QMetaType>
#include <QList>
#include <QRect>
#include <QSize>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;
class TForm;

// Answers the program's message boxes instead of a person, and remembers
// what they said. The real box comes back when it goes out of scope.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(TModalResult answer = mrOK);
    ~MessageBoxRecorder();

    const std::vector<TMessageBoxRequest> &Requests() const { return m_requests; }
    QStringList Texts() const;
    void Clear() { m_requests.clear(); }

private:
    std::vector<TMessageBoxRequest> m_requests;
};

// Writes a database file from SQL text (read-write, only for fixtures).
void WriteDatabase(const QString &path, const char *sql);

// Runs SQL on an existing fixture through a read-write connection of its own.
void ExecuteOn(const QString &path, const QString &sql);

// Where the program looks for its database: beside the running executable.
QString DatabaseBesideExecutable();

// Removes e.db3 (file or directory) beside the executable.
void RemoveDatabaseBesideExecutable();

// The whole program started as main() starts it, windows and all; the
// windows are destroyed again when the session ends.
class ProgramSession
{
public:
    ProgramSession();
    ~ProgramSession();

private:
    TApplication m_application;
};

// The program as a user starts it: every window created and the main
// window shown, with its message boxes answered and kept for the test.
class ProgramOnScreen
{
public:
    ProgramOnScreen();

    MessageBoxRecorder &Boxes() { return m_boxes; }

private:
    MessageBoxRecorder m_boxes;
    ProgramSession m_session;
};

// Runs `action` once `form` is on screen as a modal window; tests use it to
// drive the modal windows that the code under test opens. The window is
// closed afterwards if the action left it open.
void WhenModal(TForm *form, std::function<void()> action);

// A minimal reference table with the given rows of (code, title, status,
// comments, descr); NULL is written for a null QString.
struct FixtureEntry
{
    QString code;
    QString title;
    QString status;
    QString comments;
    QString descr;
};
void WriteReferenceDatabase(const QString &path, const std::vector<FixtureEntry> &entries,
                            const QString &version = QStringLiteral("1.0"));

// Triggers the menu item with the given text on a window's menu bar,
// looking into submenus too, as a tap on it would.
void TriggerMenuItem(TForm *form, const QString &text);

// A key as the X11 window system delivers it to Qt: the key Qt makes of
// it, the modifiers, the xkb keycode (the place on the keyboard), the keysym
// the layout gives with those modifiers, and the text it types.
struct DeviceKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode;
    quint32 keysym;
    QString text;
};

// Presses and releases the key where a user's key goes: to the focus
// widget, or to the active window when nothing has the focus.
void PressDeviceKey(const DeviceKey &key);

// Types text as a user would on a keyboard whose layout has every letter
// of it, into whatever has the focus.
void TypeText(const QString &text);

// Taps a widget (at its centre unless a point is given) the way a stylus
// press and release arrive.
void Tap(QWidget *widget, QPoint at = QPoint());

// What presses a widget: a mouse or stylus, reported as a mouse, or a finger
// on a touch screen, whose touches Qt turns into mouse events for widgets
// that do not take touches themselves.
enum class Pointer { Mouse, Finger };
Q_DECLARE_METATYPE(Pointer)

// Goes down at `from`, moves to `to` in `steps` equal steps `msPerStep`
// apart (as a hand moves, in real time), stays there `holdMs` and lifts.
// With no steps it is a tap at `from`. Points are in the widget's
// coordinates.
void Drag(QWidget *widget, Pointer pointer, QPoint from, QPoint to, int steps = 8, int msPerStep = 16,
          int holdMs = 0);

// One row of a window's layout table: what a control looks like on screen.
// Fields left at their defaults are not checked.
struct ControlLook
{
    // In the window's coordinates (the menu bar included). A control that
    // sizes itself to its text (a departure from the designed size, said in
    // the row) has only its place checked, and that its text fits. A null
    // rect is not checked.
    QRect rect;
    bool sizedToText = false;
    QColor background; // read from the rendered window at `sample`
    QPoint sample;     // in the control's coordinates
    int bold = -1;     // 1 bold, 0 regular
    int pixelHeight = 0; // the font's; -1: the default font's
    QString text;      // caption or text; a null string is not checked
    Qt::Alignment alignment = {};
    int wordWrap = -1;
    bool visible = true;
    bool takesFocus = false;
    // TFreeButton only: face preset, colour around the face, and whether
    // the rendered face shows a drop shadow and a light effect.
    QColor face;
    QColor back;
    int shadow = -1;
    int light = -1;
};
Q_DECLARE_METATYPE(ControlLook)

// A bold label in the default font at `at`, top-left aligned, that sizes
// itself to its caption.
ControlLook BoldLabelSizedToText(QPoint at, const QString &caption);

// Checks a control against its row, on the window as rendered (`shot` is
// the window's grab()). Fails the running test through QtTest.
void CheckLook(QWidget *window, const QImage &shot, QWidget *control, const ControlLook &look);

// Whether a menu bar item's caption is drawn in bold on screen: its ink is
// compared with the same caption drawn regular and bold.
bool DrawnBold(QWidget *menuBar, const QImage &shot, const QRect &item, const QString &caption);

// Runs a command-line tool to its end (on the given X display, or the
// test's own) and returns what it printed; nothing when it could not start,
// failed or took more than ten seconds.
std::optional<QString> ToolOutput(const QString &program, const QStringList &arguments, const QString &display = {});

// A top-level window of another process, as another client of the X server
// sees it (through xdotool).
struct TopLevel
{
    QString id;
    QString title;
    QSize size;
};
QList<TopLevel> VisibleWindowsOf(qint64 pid, const QString &display = {});

// Whether two colours agree within `tolerance` on each channel, and a
// colour as "r,g,b" for failure messages.
bool Near(const QColor &actual, const QColor &expected, int tolerance);
QByteArray Describe(const QColor &color);

// Shorter limits on the engine's time for as long as it lives.
class ScopedDatasetLimits
{
public:
    explicit ScopedDatasetLimits(const TDatasetLimits &limits);
    ~ScopedDatasetLimits();

private:
    TDatasetLimits m_previous;
};

// Every file in a folder (hidden ones too) with its bytes and its time of
// last change. Taken with AgeFiles() first, a write that leaves the bytes as
// they were still shows, as a new time.
struct FileState
{
    QByteArray Bytes;
    QDateTime Modified;
    bool operator==(const FileState &other) const { return Bytes == other.Bytes && Modified == other.Modified; }
};
QMap<QString, FileState> FolderSnapshot(const QString &folder);
void AgeFiles(const QString &folder);

// Makes a folder and its files read-only for the running thread while it
// lives. Permission bits do not stop root, so a test running as root reads
// and writes as the user "nobody" meanwhile (the file-system identity is
// the thread's own). Holds() tells whether creating a file there now fails.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    bool Holds() const;

private:
    QString m_folder;
    bool m_changedIdentity = false;
};
