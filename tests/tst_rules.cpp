// Rules that need no window: the database path, the four-digit display, the
// device's key codes and the texts of the error box and engine failures.

#include "data/Sqlite.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/WinApi.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void databaseFileName_data();
    void databaseFileName();
    void cyrillicDirectoryIsFoundOnDisk();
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

void TestRules::databaseFileName_data()
{
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("expected");
    const QChar back('\\');
    const QChar slash('/');
    QTest::newRow("program folder") << "\\Program Files\\Ref\\app.exe" << back << "\\Program Files\\Ref\\e.db3";
    QTest::newRow("root") << "\\app.exe" << back << "\\e.db3";
    QTest::newRow("drive root") << "C:\\app.exe" << back << "C:\\e.db3";
    QTest::newRow("drive, no delimiter") << "C:app.exe" << back << "C:\\e.db3";
    QTest::newRow("no delimiter") << "app.exe" << back << "\\e.db3";
    QTest::newRow("doubled delimiter") << "\\\\server\\app.exe" << back << "\\\\server\\e.db3";
    QTest::newRow("share root") << "\\\\app.exe" << back << "\\\\e.db3";
    QTest::newRow("forward slashes on the device") << "/Storage Card/Ref/app.exe" << back << "/Storage Card/Ref\\e.db3";
    QTest::newRow("linux") << "/opt/zolvin/bin/zolvin" << slash << "/opt/zolvin/bin/e.db3";
    QTest::newRow("linux root") << "/zolvin" << slash << "/e.db3";
    QTest::newRow("cyrillic") << "/home/пользователь/Справочник/zolvin" << slash
                              << "/home/пользователь/Справочник/e.db3";
}

void TestRules::databaseFileName()
{
    QFETCH(QString, exePath);
    QFETCH(QChar, delimiter);
    QFETCH(QString, expected);
    QCOMPARE(DatabaseFileName(exePath, delimiter), expected);
}

void TestRules::cyrillicDirectoryIsFoundOnDisk()
{
    QTemporaryDir temp;
    const QString dir = temp.filePath("Справочник Е-кодов");
    QVERIFY(QDir().mkpath(dir));
    QFile file(dir + "/e.db3");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = DatabaseFileName(dir + "/zolvin", PathDelim());
    QCOMPARE(path, dir + "/e.db3");
    QCOMPARE(GetFileAttributes(path), FILE_ATTRIBUTE_NORMAL);
    // The path the engine will open is the UTF-8 of the same text.
    QCOMPARE(QFile::encodeName(path), path.toUtf8());
}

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
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (what == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (what == "empty") {
        path.clear();
    }
    QCOMPARE(GetFileAttributes(path), attributes);
}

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
    QTest::newRow("three bytes") << "Е1" << QChar('2') << "Е12";
}

void TestRules::displayWithDigit()
{
    QFETCH(QString, display);
    QFETCH(QChar, digit);
    QFETCH(QString, expected);
    QCOMPARE(DisplayWithDigit(display, digit), expected);
}

void TestRules::virtualKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("0") << int(Qt::Key_0) << 0 << 48;
    QTest::newRow("9") << int(Qt::Key_9) << 0 << 57;
    QTest::newRow("shifted 5 is still 5") << int(Qt::Key_5) << int(Qt::ShiftModifier) << 53;
    QTest::newRow("numeric keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
    QTest::newRow("numeric keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 96;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8;
    QTest::newRow("letter") << int(Qt::Key_E) << 0 << 69;
}

void TestRules::virtualKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(VirtualKeyOf(event)), code);
}

void TestRules::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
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
    QTest::newRow("extended") << (SQLITE_IOERR | (1 << 8)) << "Unknown Return Value";
}

void TestRules::resultCodeNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(ResultCodeName(code), name);
}

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
