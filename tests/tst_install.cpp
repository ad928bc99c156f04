// The program as a user gets it: laid out under a fresh prefix by
// cmake --install, started from there on a real X server the size of the
// handheld's screen, and watched from outside through the windows it shows.

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/prctl.h>

namespace {

// Installs the build tree under a new temporary prefix.
std::unique_ptr<QTemporaryDir> installed()
{
    auto prefix = std::make_unique<QTemporaryDir>();
    QProcess install;
    install.start(ZOLVIN_CMAKE, {"--install", ZOLVIN_BUILD_DIR, "--prefix", prefix->path()});
    if (!install.waitForFinished(60000) || install.exitCode() != 0) {
        qWarning("%s", install.readAllStandardError().constData());
        return nullptr;
    }
    return prefix;
}

// The instance and class names of a window's WM_CLASS, which a desktop
// matches against the menu entry's StartupWMClass.
QStringList wmClassOf(const QString &window, const QString &display)
{
    const QString line = ToolOutput("xprop", {"-id", window, "WM_CLASS"}, display).value_or(QString());
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (auto match = quoted.globalMatch(line); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

// A key's value in the [Desktop Entry] group of a menu entry.
QString desktopEntryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + '=';
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void layout_data();
    void layout();
    void theCommandIsALinkToTheProgram();
    void iconsHaveTheSizeOfTheirFolder();
    void startsFromTheInstalledTree_data();
    void startsFromTheInstalledTree();

private:

    std::unique_ptr<QTemporaryDir> m_prefix;
    QProcess m_xserver;
    QString m_display;
    QProcess m_program;
};

void TestInstall::initTestCase()
{
    m_prefix = installed();
    QVERIFY(m_prefix);

    // Xvfb picks a free display itself and says which on the given stream,
    // so runs side by side never meet on one server. Without -noreset it
    // resets when its last client leaves and turns the next one away.
    // A test killed on its timeout takes its server along.
    m_xserver.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_xserver.start("Xvfb", {"-displayfd", "1", "-screen", "0", "240x320x24", "-nolisten", "tcp", "-noreset"});
    QVERIFY2(m_xserver.waitForStarted(), "Xvfb is missing: scripts/deps.sh installs it");
    QTRY_VERIFY_WITH_TIMEOUT(m_xserver.canReadLine() || m_xserver.state() != QProcess::Running, 20000);
    const QByteArray number = m_xserver.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), m_xserver.readAllStandardError().constData());
    m_display = ":" + QString::fromLatin1(number);
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing: scripts/deps.sh installs it");
}

void TestInstall::cleanupTestCase()
{
    m_xserver.terminate();
    m_xserver.waitForFinished();
}

void TestInstall::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

void TestInstall::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "lib/zolvin/zolvin";
    QTest::newRow("database beside it") << "lib/zolvin/e.db3";
    QTest::newRow("menu entry") << "share/applications/org.example.zolvin.desktop";
    QTest::newRow("metadata") << "share/metainfo/org.example.zolvin.metainfo.xml";
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/org.example.zolvin.svg";
    QTest::newRow("manual page") << "share/man/man1/zolvin.1.gz";
    QTest::newRow("copyright") << "share/doc/zolvin/copyright";
}

void TestInstall::layout()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(m_prefix->filePath(path)).isFile(), qPrintable(path));
}

void TestInstall::theCommandIsALinkToTheProgram()
{
    const QFileInfo link(m_prefix->filePath("bin/zolvin"));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.canonicalFilePath(), QFileInfo(m_prefix->filePath("lib/zolvin/zolvin")).canonicalFilePath());
}

void TestInstall::iconsHaveTheSizeOfTheirFolder()
{
    const QDir hicolor(m_prefix->filePath("share/icons/hicolor"));
    const QStringList sizes = hicolor.entryList({"*x*"}, QDir::Dirs);
    QVERIFY2(sizes.contains("48x48"), qPrintable(sizes.join(' '))); // the size menus ask for most
    for (const QString &folder : sizes) {
        const QImage icon(hicolor.filePath(folder + "/apps/org.example.zolvin.png"));
        QVERIFY2(!icon.isNull(), qPrintable(folder));
        QCOMPARE(QString("%1x%2").arg(icon.width()).arg(icon.height()), folder);
        // The logo's round shape, not a square: the corners stay see-through.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    }
}

void TestInstall::startsFromTheInstalledTree_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withDatabase");
    QTest::newRow("through the link on the PATH") << "bin/zolvin" << true;
    QTest::newRow("from its own directory") << "lib/zolvin/zolvin" << true;
    // Shows that the watch would see the missing-database message.
    QTest::newRow("database removed") << "bin/zolvin" << false;
}

void TestInstall::startsFromTheInstalledTree()
{
    QFETCH(QString, command);
    QFETCH(bool, withDatabase);
    const std::unique_ptr<QTemporaryDir> prefix = installed();
    QVERIFY(prefix);
    if (!withDatabase)
        QVERIFY(QFile::remove(prefix->filePath("lib/zolvin/e.db3")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_display);
    m_program.setProcessEnvironment(environment);
    // Started from elsewhere, so that only the program's own path can lead
    // it to its database.
    m_program.setWorkingDirectory(QDir::tempPath());
    m_program.start(prefix->filePath(command), {});
    QVERIFY(m_program.waitForStarted());

    // Polled against the clock: a look takes a while, and QTRY counts only
    // the pauses between looks.
    QList<TopLevel> windows;
    QElapsedTimer clock;
    clock.start();
    while ((windows = VisibleWindowsOf(m_program.processId(), m_display)).isEmpty() && m_program.state() == QProcess::Running
           && clock.elapsed() < 20000)
        QTest::qWait(50);
    QVERIFY2(!windows.isEmpty(), qPrintable(QString("state %1, exit %2, after %3 ms: %4")
                                                .arg(m_program.state())
                                                .arg(m_program.exitCode())
                                                .arg(clock.elapsed())
                                                .arg(QString::fromUtf8(m_program.readAllStandardError()))));
    // Every creation step, and so the missing-database message, comes before
    // the main window shows: the first window seen tells which way it went.
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.front().title, QString("Zolvin"));
    // The main window fills the 240 x 320 screen; the message box does not.
    QCOMPARE(windows.front().size == QSize(240, 320), withDatabase);
    // The menu entry names the class the windows carry, so that a desktop
    // ties them to the entry and ends its launch feedback.
    const QStringList wmClass = wmClassOf(windows.front().id, m_display);
    QCOMPARE(wmClass.size(), 2);
    QCOMPARE(wmClass.at(1),
             desktopEntryValue(prefix->filePath("share/applications/org.example.zolvin.desktop"), "StartupWMClass"));
    QCOMPARE(m_program.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
