// Rules that need no window: the database path, the four-digit display, the
// device's key codes and the texts of the error box and engine failures.

#include "data/Sqlite.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/WinApi.h"
#include "ui/MainWindow.h"
#include "ui/SharedState.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

// Data-driven Qt Test checks of rules that need no window: where the database file sits beside the
// program, how a file's attributes are reported, how the display takes digits, which key code a
// key event yields, the error box text, and engine result names. Each check is a pair of slots.
// QTest runs the _data slot to build a table of named rows, then runs the matching test slot once
// per row, and that slot fetches the columns and compares one call against the expected column.
// The on-disk checks build their files inside a QTemporaryDir, so each row starts from an empty
// folder.
class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void databaseFileName_data();
    void databaseFileName();
    void databaseIsFoundOnDisk_data();
    void databaseIsFoundOnDisk();
    void existenceTest_data();
    void existenceTest();
    void displayWithDigit_data();
    void displayWithDigit();
    void virtualKeys_data();
    void virtualKeys();
    void errorBoxText_data();
    void errorBoxText();
    void resultCodeNames_data();
    void resultCodeNames();
};

// The expected path is the program's folder joined with e.db3. For example, "C:app.exe" on the
// device has no delimiter after the drive, so the drive is kept and a backslash is inserted,
// giving "C:\e.db3".
void TestRules::databaseFileName_data()
{
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<bool>("device"); // the handheld's syntax, or Linux's
    QTest::addColumn<QString>("expected");
    QTest::newRow("program folder") << "\\Program Files\\Ref\\app.exe" << true << "\\Program Files\\Ref\\e.db3";
    QTest::newRow("root") << "\\app.exe" << true << "\\e.db3";
    QTest::newRow("drive root") << "C:\\app.exe" << true << "C:\\e.db3";
    QTest::newRow("drive, no delimiter") << "C:app.exe" << true << "C:\\e.db3";
    QTest::newRow("no delimiter") << "app.exe" << true << "\\e.db3";
    QTest::newRow("doubled delimiter") << "\\\\server\\app.exe" << true << "\\\\server\\e.db3";
    QTest::newRow("share root") << "\\\\app.exe" << true << "\\\\e.db3";
    // On the device a forward slash also ends the folder, but the delimiter that joins e.db3 is a
    // backslash, so the result mixes the two.
    QTest::newRow("forward slashes on the device") << "/Storage Card/Ref/app.exe" << true << "/Storage Card/Ref\\e.db3";
    QTest::newRow("linux") << "/opt/zolvin/bin/zolvin" << false << "/opt/zolvin/bin/e.db3";
    QTest::newRow("linux root") << "/zolvin" << false << "/e.db3";
    QTest::newRow("cyrillic") << "/home/пользователь/Справочник/zolvin" << false
                              << "/home/пользователь/Справочник/e.db3";
    // Linux has no drives, and a backslash is part of a name there.
    QTest::newRow("colon in the program's name") << "/opt/zol:vin" << false << "/opt/e.db3";
    // A colon inside a folder's name splits nothing, so the folder is kept whole.
    QTest::newRow("colon in a folder's name") << "/home/u/a:b/zolvin" << false << "/home/u/a:b/e.db3";
    QTest::newRow("backslash in the program's name") << "/opt/zol\\vin" << false << "/opt/e.db3";
    QTest::newRow("colon first") << "/srv/C:/zolvin" << false << "/srv/C:/e.db3";
}

void TestRules::databaseFileName()
{
    QFETCH(QString, exePath);
    QFETCH(bool, device);
    QFETCH(QString, expected);
    // The bool column picks one of the two syntax constants, so one table covers both platforms.
    QCOMPARE(DatabaseFileName(exePath, device ? DevicePathSyntax : PosixPathSyntax), expected);
}

// The rows use Cyrillic letters, colons and backslashes, all of which are legal in a Linux file
// name.
void TestRules::databaseIsFoundOnDisk_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");
    QTest::newRow("cyrillic folder") << "Справочник Е-кодов" << "zolvin";
    QTest::newRow("colon in the folder") << "Е:коды" << "zolvin";
    QTest::newRow("colon in the program") << "коды" << "zol:vin";
    QTest::newRow("backslash in the folder") << "Е\\коды" << "zolvin";
}

// The program file itself is never created. Only the folder and an empty e.db3 exist, so the path
// must be derived from text alone.
void TestRules::databaseIsFoundOnDisk()
{
    QFETCH(QString, folder);
    QFETCH(QString, program);
    // The temporary folder and everything in it is removed when temp goes out of scope at the end
    // of each row.
    QTemporaryDir temp;
    const QString dir = temp.filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    QFile file(dir + "/e.db3");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = DatabaseFileName(dir + "/" + program, PlatformPathSyntax());
    QCOMPARE(path, dir + "/e.db3");
    // A plain empty file created here must report exactly FILE_ATTRIBUTE_NORMAL, not that flag
    // combined with others.
    QCOMPARE(GetFileAttributes(path), FILE_ATTRIBUTE_NORMAL);
    // The path the engine will open is the UTF-8 of the same text.
    QCOMPARE(QFile::encodeName(path), path.toUtf8());
}

// The "nothing" row leaves e.db3 uncreated, and the "empty" row clears the path. Both expect
// INVALID_FILE_ATTRIBUTES.
void TestRules::existenceTest_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<quint32>("attributes");
    QTest::newRow("file") << "file" << FILE_ATTRIBUTE_NORMAL;
    QTest::newRow("directory") << "directory" << FILE_ATTRIBUTE_DIRECTORY;
    QTest::newRow("nothing") << "nothing" << INVALID_FILE_ATTRIBUTES;
    QTest::newRow("empty path") << "empty" << INVALID_FILE_ATTRIBUTES;
}

void TestRules::existenceTest()
{
    QFETCH(QString, what);
    QFETCH(quint32, attributes);
    QTemporaryDir temp;
    QString path = temp.filePath("e.db3");
    if (what == "file") {
        QFile file(path);
        // The QFile closes when the block ends, before the attributes are read.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (what == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (what == "empty") {
        path.clear();
    }
    QCOMPARE(GetFileAttributes(path), attributes);
}

// A digit is appended only while the display is under four bytes. For example, "100" plus '7'
// gives "1007", while "1234" and "160a" stay unchanged.
void TestRules::displayWithDigit_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QChar>("digit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << QChar('1') << "1";
    QTest::newRow("three") << "100" << QChar('7') << "1007";
    QTest::newRow("four is full") << "1234" << QChar('5') << "1234";
    QTest::newRow("leading zero") << "0" << QChar('0') << "00";
    QTest::newRow("handed-back code of three") << "160" << QChar('1') << "1601";
    QTest::newRow("handed-back code of four") << "160a" << QChar('1') << "160a";
    QTest::newRow("longer than four") << "12345" << QChar('6') << "12345";
    // Length counts bytes: two Cyrillic letters already fill four.
    QTest::newRow("bytes, not characters") << "Ея" << QChar('1') << "Ея";
    // In UTF-8, "Е" takes two bytes and '1' takes one, so three bytes leave room for '2'.
    QTest::newRow("three bytes") << "Е1" << QChar('2') << "Е12";
}

void TestRules::displayWithDigit()
{
    QFETCH(QString, display);
    QFETCH(QChar, digit);
    QFETCH(QString, expected);
    QCOMPARE(DisplayWithDigit(display, digit), expected);
}

// Expected codes are Windows virtual-key values: 48–57 for digits, 96 plus the digit on the
// keypad, 13 for Return and Enter, 46 for Delete, 8 for Backspace, and 0 for keys with no mapping.
void TestRules::virtualKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("keycode"); // the xkb keycode X11 reports; 0 for a made-up event
    QTest::addColumn<int>("code");
    QTest::newRow("0") << int(Qt::Key_0) << 0 << 19u << 48;
    QTest::newRow("9") << int(Qt::Key_9) << 0 << 18u << 57;
    // Shift turns the Qt key into Key_Percent, yet 53 is expected. The result therefore follows
    // the physical key given by the keycode.
    QTest::newRow("shifted 5 is still 5: %") << int(Qt::Key_Percent) << int(Qt::ShiftModifier) << 14u << 53;
    // With keycode 0, the Qt key alone must decide, and 7 maps to 55.
    QTest::newRow("a made-up digit") << int(Qt::Key_7) << 0 << 0u << 55;
    QTest::newRow("numeric keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 84u << 101;
    QTest::newRow("numeric keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 90u << 96;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 36u << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 104u << 13;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 119u << 46;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 22u << 8;
    QTest::newRow("letter") << int(Qt::Key_E) << 0 << 26u << 69;
    QTest::newRow("the key left of 1") << int(Qt::Key_QuoteLeft) << 0 << 49u << 0;
    QTest::newRow("the key right of 0") << int(Qt::Key_Minus) << 0 << 20u << 0;
}

void TestRules::virtualKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(quint32, keycode);
    QFETCH(int, code);
    // The keycode column is passed as the native scan code. The native virtual key and native
    // modifiers are both 0.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keycode, 0, 0);
    QCOMPARE(int(VirtualKeyOf(event)), code);
}

// The message gains a full stop unless it already ends with one, then a fixed tail follows. An
// empty message becomes "." plus the tail.
void TestRules::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // Line breaks in the tail are bare carriage returns.
    const QString tail = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    QTest::newRow("full stop added") << "Sqlite3Dataset1 : Filename not set"
                                     << "Sqlite3Dataset1 : Filename not set." + tail;
    QTest::newRow("full stop kept") << "Done." << "Done." + tail;
    QTest::newRow("engine message") << "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable"
                                    << "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable." + tail;
    QTest::newRow("empty") << "" << "." + tail;
}

void TestRules::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
}

// Primary result codes map to their SQLITE_ names. Any other value, such as 27 or -1, yields
// "Unknown Return Value".
void TestRules::resultCodeNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "SQLITE_OK";
    QTest::newRow("1") << 1 << "SQLITE_ERROR";
    QTest::newRow("11") << 11 << "SQLITE_CORRUPT";
    QTest::newRow("14") << 14 << "SQLITE_CANTOPEN";
    QTest::newRow("26") << 26 << "SQLITE_NOTADB";
    QTest::newRow("27") << 27 << "Unknown Return Value";
    QTest::newRow("100") << 100 << "SQLITE_ROW";
    QTest::newRow("101") << 101 << "SQLITE_DONE";
    QTest::newRow("-1") << -1 << "Unknown Return Value";
    // SQLITE_IOERR (10) with bit 8 set gives 266. That value is not reduced to its primary code,
    // so it counts as unknown.
    QTest::newRow("extended") << (SQLITE_IOERR | (1 << 8)) << "Unknown Return Value";
}

void TestRules::resultCodeNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(ResultCodeName(code), name);
}

// The moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
