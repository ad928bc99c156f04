// Start-up against every state of the database file beside the executable,
// what the first command then reports, and the default error box itself.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SharedState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void databaseStates_data();
    void databaseStates();
    void missingDatabaseIsReportedBeforeTheMainWindow();
    void aLookupThatCannotOpenShowsNoWindow();
    void aSessionLeavesTheDatabaseUntouched();

    void theRealErrorBoxShowsLineBreaks();
    void errorBoxAnswers_data();
    void errorBoxAnswers();
    void withoutADisplayTheProgramSaysSoAndStops_data();
    void withoutADisplayTheProgramSaysSoAndStops();
    void helpAndVersionAnswerOnTheTerminal_data();
    void helpAndVersionAnswerOnTheTerminal();
};

void TestStartup::initTestCase()
{
    // A file whose statements never end is interrupted after a fraction of a
    // second here, not after the program's seconds.
    SetDatasetLimits({std::chrono::milliseconds(300), DefaultDatasetLimits.BusyTimeout});
}

void TestStartup::cleanup()
{
    RemoveDatabaseBesideExecutable();
}

namespace {

// Puts one of the database states the program may find beside it.
void prepareDatabase(const QString &state)
{
    RemoveDatabaseBesideExecutable();
    const QString path = DatabaseBesideExecutable();
    if (state == "good") {
        WriteReferenceDatabase(path, {{"E100", "Куркумин", "ЕС и США", "Краситель", "Описание"}});
    } else if (state == "directory") {
        QDir().mkpath(path);
    } else if (state == "random bytes" || state == "empty file") {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; state == "random bytes" && i < 4096; ++i)
            file.putChar(char((i * 7919 + 13) % 251));
    } else if (state == "no etable") {
        WriteDatabase(path, "CREATE TABLE version (version TEXT); INSERT INTO version VALUES ('1');");
    } else if (state == "endless etable") {
        WriteDatabase(path, "CREATE TABLE version (version TEXT); INSERT INTO version VALUES ('1');"
                            "CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)"
                            " SELECT 'E' || x AS code, '' AS title, '' AS status, '' AS comments, '' AS descr"
                            " FROM r;");
    } else if (state == "no descr") {
        WriteDatabase(path, "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT);"
                            "INSERT INTO etable VALUES ('E100', 'Куркумин', '', '');");
    }
}

// Types 100 and presses OK; returns the detail window's code, or "<none>"
// when no window came up.
QString lookUp100()
{
    QString shown = "<none>";
    WhenModal(frmData, [&] {
        shown = frmData->DBText1->Caption();
        frmData->aOK->Execute();
    });
    for (const char key : {'1', '0', '0'})
        QTest::keyClick(frmMain, key);
    QTest::keyClick(frmMain, Qt::Key_Return);
    return shown;
}

// Runs the real executable with none of the display settings this session
// has, only those given, and waits for it to end; false when it did not and
// had to be killed.
bool runWithoutTheSessionsDisplay(QProcess &program, const QStringList &arguments, const QString &display = {},
                                  const QString &platform = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    program.setProcessEnvironment(environment);
    program.start(QString(ZOLVIN_EXECUTABLE), arguments);
    if (program.waitForFinished(30000))
        return true;
    program.kill();
    program.waitForFinished();
    return false;
}

} // namespace

void TestStartup::databaseStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("atStart");
    QTest::addColumn<QString>("lookupError"); // empty: the lookup works
    // The search window reads the statuses when it is created, the first
    // database access of all; its failure shows at start.
    const QString missing = "Не найдена база данных";
    const QString notADatabase = "Sqlite3Dataset1 : SQLITE_NOTADB - file is not a database";
    const QString noEtable = "Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable";
    QTest::newRow("good") << "good" << QStringList() << "";
    QTest::newRow("missing")
        << "missing"
        << QStringList{missing, ErrorBoxText("Sqlite3Dataset1 : SQLITE_CANTOPEN - unable to open database file")}
        << "Sqlite3Dataset1 : Filename not set";
    QTest::newRow("directory") << "directory"
                               << QStringList{missing, ErrorBoxText("Sqlite3Dataset1 : SQLITE_IOERR - disk I/O error")}
                               << "Sqlite3Dataset1 : Filename not set";
    QTest::newRow("random bytes") << "random bytes" << QStringList{ErrorBoxText(notADatabase)} << notADatabase;
    QTest::newRow("empty file") << "empty file" << QStringList{ErrorBoxText(noEtable)} << noEtable;
    QTest::newRow("no etable") << "no etable" << QStringList{ErrorBoxText(noEtable)} << noEtable;
    QTest::newRow("no descr") << "no descr" << QStringList() << "Sqlite3Dataset1 : Field not found : \"descr\"";
    // The status list would step for ever before the main window is shown;
    // it is interrupted, and the keypad works.
    const QString interrupted = "Sqlite3Dataset1 : SQLITE_INTERRUPT - interrupted";
    QTest::newRow("endless etable") << "endless etable" << QStringList{ErrorBoxText(interrupted)} << interrupted;
}

void TestStartup::databaseStates()
{
    QFETCH(QString, state);
    QFETCH(QStringList, atStart);
    QFETCH(QString, lookupError);
    prepareDatabase(state);
    MessageBoxRecorder boxes;
    ProgramSession session;
    QCOMPARE(boxes.Texts(), atStart);
    boxes.Clear();
    frmMain->Show();

    const QString shown = lookUp100();
    if (lookupError.isEmpty()) {
        QCOMPARE(shown, QString("E100"));
        QCOMPARE(boxes.Texts(), QStringList());
        return;
    }
    QCOMPARE(shown, QString("<none>"));
    QCOMPARE(boxes.Texts(), QStringList{ErrorBoxText(lookupError)});
    const TMessageBoxRequest &box = boxes.Requests().front();
    QCOMPARE(box.Caption, QString("Zolvin"));
    QCOMPARE(box.Type, TMsgDlgType::mtError);
    QVERIFY(box.WithCancel);
    // The command stopped at the failed open: the digits stay, nothing is open.
    QCOMPARE(frmMain->txtE->Caption(), QString("100"));
    QVERIFY(!frmMain->Sqlite3Dataset1->Active());
    QVERIFY(!frmData->isVisible());
}

void TestStartup::missingDatabaseIsReportedBeforeTheMainWindow()
{
    prepareDatabase("missing");
    bool mainWindowVisible = true;
    int boxes = 0;
    SetMessageBoxAnswerer([&](const TMessageBoxRequest &request) {
        if (request.Type == TMsgDlgType::mtError)
            return mrOK; // the search window's status list, checked elsewhere
        ++boxes;
        mainWindowVisible = frmMain && frmMain->isVisible();
        [&] {
            QCOMPARE(request.Text, QString("Не найдена база данных"));
            QVERIFY(!request.WithCancel);
        }();
        return mrOK;
    });
    {
        ProgramSession session;
        SetMessageBoxAnswerer({});
        QCOMPARE(boxes, 1);
        QVERIFY(!mainWindowVisible);
        QVERIFY(frmMain->Sqlite3Dataset1->FileName().isEmpty());
        QVERIFY(frmMain->Sqlite3Dataset2->FileName().isEmpty());
        QCOMPARE(DBFileName, DatabaseBesideExecutable());

        // The keypad still works.
        frmMain->Show();
        QTest::keyClick(frmMain, '4');
        QTest::keyClick(frmMain, '2');
        QCOMPARE(frmMain->txtE->Caption(), QString("42"));
    }
    // Nothing was created where the database should be.
    QVERIFY(!QFileInfo::exists(DatabaseBesideExecutable()));
}

void TestStartup::aLookupThatCannotOpenShowsNoWindow()
{
    prepareDatabase("missing");
    MessageBoxRecorder boxes;
    ProgramSession session;
    frmMain->Show();
    // Pressed twice: it fails the same way each time and creates nothing.
    QCOMPARE(lookUp100(), QString("<none>"));
    QTest::keyClick(frmMain, Qt::Key_Return);
    const QString filenameNotSet = ErrorBoxText("Sqlite3Dataset1 : Filename not set");
    QCOMPARE(boxes.Texts().mid(2), QStringList({filenameNotSet, filenameNotSet}));
    QVERIFY(!QFileInfo::exists(DatabaseBesideExecutable()));
}

void TestStartup::aSessionLeavesTheDatabaseUntouched()
{
    prepareDatabase("good");
    const QString path = DatabaseBesideExecutable();
    auto digest = [&path] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    const QDateTime modified = QFileInfo(path).lastModified();
    const QStringList filesBefore = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files);
    {
        MessageBoxRecorder boxes;
        ProgramSession session;
        frmMain->Show();
        WhenModal(frmData, [] {
            WhenModal(frmMore, [] { frmMore->aOK->Execute(); });
            frmData->aMore->Execute();
            // Every connection stays open while the windows are up.
            QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList({"e.db3*"}, QDir::Files),
                     QStringList{"e.db3"});
            frmData->aOK->Execute();
        });
        QTest::keyClick(frmMain, '1');
        QTest::keyClick(frmMain, Qt::Key_Return);
        QVERIFY(boxes.Requests().empty());
    }
    QCOMPARE(digest(), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files), filesBefore);
}

void TestStartup::theRealErrorBoxShowsLineBreaks()
{
    QGuiApplication::setApplicationDisplayName("Zolvin");
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    const TModalResult answer = MessageBox({"Zolvin", ErrorBoxText("boom"), TMsgDlgType::mtError, true});
    QCOMPARE(answer, mrOK);
    QCOMPARE(caption, QString("Zolvin"));
    QCOMPARE(text, QString("boom.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
}

void TestStartup::errorBoxAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");
    const QString tail = "\\n\\nPress OK to ignore and risk data corruption.\\nPress Cancel to kill the program.";
    const QStringList wentOn{"box: first." + tail, "box: second." + tail, "went on"};
    const QStringList ended{"box: first." + tail};
    QTest::newRow("OK goes on") << "ok" << 3 << wentOn;
    QTest::newRow("Enter goes on") << "enter" << 3 << wentOn;
    QTest::newRow("Cancel ends at once with 0") << "cancel" << 0 << ended;
    QTest::newRow("Escape ends at once with 0") << "escape" << 0 << ended;
}

void TestStartup::errorBoxAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QProcess probe;
    probe.start(QString(ZOLVIN_PROBE_ERRORBOX), {answer});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), output);
}

void TestStartup::withoutADisplayTheProgramSaysSoAndStops_data()
{
    QTest::addColumn<QString>("display"); // empty: DISPLAY is not set
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("no display") << "" << "" << QStringList() << "no display";
    // Nothing listens there: Qt alone would abort with a core dump.
    QTest::newRow("a display that does not answer") << ":4093" << "" << QStringList() << "does not answer";
    // Qt's own option would move it to a platform that needs no display;
    // the program reads no command line, so it still says the same.
    QTest::newRow("Qt's -platform option is ignored")
        << ":4093" << "" << QStringList{"-platform", "offscreen"} << "does not answer";
    // The display is not the trouble here, whatever DISPLAY says.
    QTest::newRow("a platform that is not installed")
        << ":4093" << "bogus" << QStringList() << "platform \"bogus\" is not installed";
    QTest::newRow("a platform that is not installed, no display")
        << "" << "bogus" << QStringList() << "platform \"bogus\" is not installed";
}

void TestStartup::withoutADisplayTheProgramSaysSoAndStops()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QProcess program;
    if (!runWithoutTheSessionsDisplay(program, arguments, display, platform))
        QFAIL("the program did not stop");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains(said), qPrintable(lines.front()));
}

void TestStartup::helpAndVersionAnswerOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine"); // of standard output
    const QString usage = "Usage: zolvin [--help | --version]";
    const QString version = "zolvin " ZOLVIN_VERSION;
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("the first of the two is answered") << QStringList{"--version", "--help"} << version;
    QTest::newRow("other arguments are ignored") << QStringList{"-platform", "offscreen", "E100", "--help"} << usage;
}

void TestStartup::helpAndVersionAnswerOnTheTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    // No display at all: an answer that tried to open a window would end in
    // the one-line complaint and status 1 instead.
    QProcess program;
    QVERIFY(runWithoutTheSessionsDisplay(program, arguments));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.front(), firstLine);
    QCOMPARE(lines.back(), QString()); // ends with a line break
    QVERIFY2(lines.size() <= 10, "a short usage");
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
