// The program on a real X11 display (Xvfb): the titles the window system
// receives, keys pressed on keyboards of two layouts as the X server sends
// them, and the real program started in ways a user may start it.
// CTest runs this on an Xvfb display of its own (on_xvfb.sh), with xdotool, setxkbmap and xprop.

#include "support/ProgramTest.h"
#include "support/TestSupport.h"

#include "platform/Forms.h"
#include "platform/Guard.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// The title as the window manager reads it: the window's _NET_WM_NAME.
QString titleOf(WId window)
{
    const QString line =
        ToolOutput("xprop", {"-id", QString::number(window), "_NET_WM_NAME"}).value_or(QString()).trimmed();
    const qsizetype open = line.indexOf('"');
    return open < 0 ? QString() : line.mid(open + 1, line.lastIndexOf('"') - open - 1);
}

} // namespace

class TestX11 : public ProgramTest
{
    Q_OBJECT

public:
    TestX11();

private slots:
    void initTestCase();
    void cleanup();

    void titlesAsTheWindowSystemGetsThem_data();
    void titlesAsTheWindowSystemGetsThem();
    void errorBoxTitle();
    void keysOfTwoLayouts_data();
    void keysOfTwoLayouts();
    void searchKeysOfTwoLayouts_data();
    void searchKeysOfTwoLayouts();

    void programIgnoresQtOptions();
    void programFindsItsDatabaseBesideAnOddName();
};

TestX11::TestX11()
    : ProgramTest({{"E100", "Куркумин", "ЕС и США", "Краситель", "Описание"}})
{
}

void TestX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    ProgramTest::initTestCase();
}

void TestX11::cleanup()
{
    ProgramTest::cleanup();
    QVERIFY(ToolOutput("setxkbmap", {"-layout", "us"}));
}

void TestX11::titlesAsTheWindowSystemGetsThem_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("main") << "main" << "Zolvin";
    QTest::newRow("detail") << "detail" << "Описание";
    QTest::newRow("description") << "description" << "Подробности";
    QTest::newRow("About") << "About" << "О программе";
    QTest::newRow("search") << "search" << "Поиск в наименовании";
}

void TestX11::titlesAsTheWindowSystemGetsThem()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    TForm *const form = window == "main"          ? static_cast<TForm *>(frmMain)
                        : window == "detail"      ? static_cast<TForm *>(frmData)
                        : window == "description" ? static_cast<TForm *>(frmMore)
                        : window == "About"       ? static_cast<TForm *>(frmAbout)
                                                  : static_cast<TForm *>(frmFind);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(titleOf(form->winId()), title);
    if (form != frmMain)
        form->hide();
}

void TestX11::errorBoxTitle()
{
    // The real box, answered with OK as a user would: no program, so that
    // nothing answers in the user's place.
    m_program.reset();
    QString title;
    QTimer::singleShot(0, [&title] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), 5000);
        auto *const box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(QTest::qWaitForWindowExposed(box));
        title = titleOf(box->winId());
        box->button(QMessageBox::Ok)->click();
    });
    Guarded([] { throw std::runtime_error("Sqlite3Dataset1 : Filename not set"); });
    m_program = std::make_unique<ProgramOnScreen>();
    QCOMPARE(title, QString("Zolvin"));
}

void TestX11::keysOfTwoLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("keys"); // as xdotool names them, after the key 1
    QTest::addColumn<QString>("display");
    QTest::newRow("US: 2") << "us" << "2" << "12";
    QTest::newRow("US: Shift+2 types @") << "us" << "shift+2" << "12";
    QTest::newRow("Russian: Shift+2 types \"") << "ru" << "shift+2" << "12";
    QTest::newRow("Russian: Shift+3 types №") << "ru" << "shift+3" << "13";
    QTest::newRow("US: Shift+0 types )") << "us" << "shift+0" << "10";
    QTest::newRow("numeric keypad 5") << "us" << "KP_5" << "15";
    QTest::newRow("numeric keypad 0") << "us" << "KP_0" << "10";
    QTest::newRow("numeric keypad 9, Russian") << "ru" << "KP_9" << "19";
    QTest::newRow("Backspace") << "us" << "BackSpace" << "";
    QTest::newRow("Delete") << "us" << "Delete" << "";
}

void TestX11::keysOfTwoLayouts()
{
    QFETCH(QString, layout);
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QVERIFY(ToolOutput("setxkbmap", {"-layout", layout}));
    // The keys go to the window that has the X input focus.
    QVERIFY(ToolOutput("xdotool", {"windowfocus", "--sync", QString::number(frmMain->winId())}));
    QVERIFY(ToolOutput("xdotool", {"key", "1"}));
    QTRY_COMPARE(frmMain->txtE->Caption(), QString("1"));
    QVERIFY(ToolOutput("xdotool", {"key", keys}));
    // A key that does nothing, to know the last one arrived.
    QVERIFY(ToolOutput("xdotool", {"key", "F12"}));
    QTest::qWait(100);
    QCOMPARE(frmMain->txtE->Caption(), display);
}

void TestX11::searchKeysOfTwoLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("keys"); // as xdotool names them
    QTest::newRow("US: Ctrl+F") << "us" << "ctrl+f";
    // On a Russian layout the F key types "а": Ctrl on it is still Ctrl+F,
    // with the Latin layout beside it as Russian keyboards are set up.
    QTest::newRow("Russian, then US: Ctrl+F, the key of а") << "ru,us" << "ctrl+Cyrillic_a";
    QTest::newRow("US: F3") << "us" << "F3";
    QTest::newRow("Russian: F3") << "ru" << "F3";
}

void TestX11::searchKeysOfTwoLayouts()
{
    QFETCH(QString, layout);
    QFETCH(QString, keys);
    QVERIFY(ToolOutput("setxkbmap", {"-layout", layout}));
    QVERIFY(ToolOutput("xdotool", {"windowfocus", "--sync", QString::number(frmMain->winId())}));
    bool shown = false;
    WhenModal(frmFind, [&] {
        shown = true;
        QVERIFY(ToolOutput("xdotool", {"windowfocus", "--sync", QString::number(frmFind->winId())}));
        QVERIFY(ToolOutput("xdotool", {"key", "Escape"}));
        QTRY_VERIFY(!frmFind->isVisible());
    });
    QVERIFY(ToolOutput("xdotool", {"key", keys}));
    QTRY_VERIFY(shown);
    QTRY_VERIFY(!frmFind->isVisible());
}

void TestX11::programIgnoresQtOptions()
{
    // Options Qt would take from a command line: a title for the first
    // window, right-to-left layout.
    QProcess program;
    program.start(QString(ZOLVIN_EXECUTABLE), {"-qwindowtitle", "Другое", "-reverse"});
    QVERIFY(program.waitForStarted());
    QList<TopLevel> windows;
    QTRY_VERIFY_WITH_TIMEOUT(!(windows = VisibleWindowsOf(program.processId())).isEmpty(), 10000);
    const QString title = titleOf(windows.constFirst().id.toULongLong());
    program.kill();
    program.waitForFinished();
    QCOMPARE(title, QString("Zolvin"));
}

void TestX11::programFindsItsDatabaseBesideAnOddName()
{
    // ":" names a drive only where there are drives; on Linux it is part of
    // a name, and the database beside the program is still found.
    QTemporaryDir temp;
    const QString folder = temp.filePath("Е:коды");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + "/zol:vin";
    QVERIFY(QFile::copy(QString(ZOLVIN_EXECUTABLE), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QFile::copy(DatabaseBesideExecutable(), folder + "/e.db3"));

    QProcess program;
    program.start(copy, {});
    QVERIFY(program.waitForStarted());
    // The main window comes up only after the database check; a message box
    // ("Не найдена база данных") would come first and stay alone.
    QList<TopLevel> windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = VisibleWindowsOf(program.processId())).size() == 1
                                 && windows.constFirst().size == QSize(240, 320),
                             10000);
    QTest::qWait(300);
    windows = VisibleWindowsOf(program.processId());
    program.kill();
    program.waitForFinished();
    QCOMPARE(windows.size(), 1);
}

QTEST_MAIN(TestX11)
#include "tst_x11.moc"
