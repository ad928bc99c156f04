/*
 * Drives the About window the way a user reaches it, through the main window's "Файл" menu, and
 * checks what it shows, how it closes, how a failed opening is reported and how it looks on
 * screen. Before each test, init() rewrites the fixture database beside the executable with one
 * entry and version 2024.05. Each test then starts the program with a MessageBoxRecorder declared
 * before the ProgramSession, so the recorder outlives the session and every box raised meanwhile
 * is answered and kept. Each opening arms WhenModal before triggering the menu item, because the
 * trigger runs the window modally and returns only after it has closed. The version dataset must
 * be active only while the window is up; afterwards it is closed and the version text is empty
 * again.
 */
#include "data/DBCtrls.h"
#include "data/Sqlite.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/Guard.h"
#include "platform/LazGradient.h"
#include "platform/WinApi.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/AboutWindow.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <cstdlib>
#include <map>
#include <optional>

namespace {

// The fixture's single reference entry; its comments and descr are null QStrings, so NULL is
// written for them.
const std::vector<FixtureEntry> OneEntry{
    {QStringLiteral("E100"), QStringLiteral("Куркумин"), QStringLiteral("разрешён"), {}, {}}};

// Changes the fixture in place through a connection of the test's own, the
// way an update of the database would reach a program that is running.
void ExecuteOnDatabase(const char *sql)
{
    sqlite3 *raw = nullptr;
    // Read-write but without SQLITE_OPEN_CREATE, so a missing fixture makes the open fail instead
    // of creating an empty file.
    const int rc = sqlite3_open_v2(QFile::encodeName(DatabaseBesideExecutable()).constData(), &raw,
                                   SQLITE_OPEN_READWRITE, nullptr);
    // The raw handle is wrapped before rc is checked, so on a failed open sqlite3_errmsg reads the
    // reason from that same handle.
    const SqliteConnection db(raw);
    QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(db.get()));
    char *error = nullptr;
    // sqlite3_exec runs each statement in the text in turn, so one data row can carry several
    // statements, as the "several rows" case does.
    const int result = sqlite3_exec(db.get(), sql, nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it; it stays null on success, which
    // gives an empty message.
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    QVERIFY2(result == SQLITE_OK, message.constData());
}

// The main window's "Файл" → "О программе", found the way a user finds it.
QAction *AboutMenuItem()
{
    // Matched by caption text, as a user finds it; if either caption differs, nullptr is returned
    // and the caller's check on the result fails.
    for (QAction *top : frmMain->menuBar()->actions()) {
        if (!top->menu() || top->text() != QStringLiteral("Файл"))
            continue;
        for (QAction *item : top->menu()->actions()) {
            if (item->text() == QStringLiteral("О программе"))
                return item;
        }
    }
    return nullptr;
}

// What the About window showed while it was open.
struct Sighting
{
    // DBText1's caption as read the moment the window became modal.
    QString version;
    // Whether the version dataset was open while the window was shown.
    bool datasetActive = false;
};

// Runs the About command from the menu; while the window is up, notes what
// it shows, runs `whileShown`, then closes it with its menu's OK.
std::optional<Sighting> OpenAboutFromMenu(const std::function<void()> &whileShown = {})
{
    QAction *const item = AboutMenuItem();
    if (!item)
        return std::nullopt;
    std::optional<Sighting> seen;
    // Armed before the trigger: triggering runs the window modally and returns only once it has
    // closed, so the checks must run from inside the modal loop.
    WhenModal(frmAbout, [&] {
        // Taken first, so nothing whileShown does can change what is reported.
        seen = Sighting{frmAbout->DBText1->Caption(), frmMain->Sqlite3Dataset2->Active()};
        if (whileShown)
            whileShown();
        // Still reached when a failing check returned early from whileShown, so the window is
        // closed and the trigger below returns.
        frmAbout->aOK->Execute();
    });
    // If the window never becomes modal, the action never runs and seen stays empty.
    item->trigger();
    return seen;
}

} // namespace

// QtTest runs each private slot as a test function; each _data slot supplies the rows for the slot
// of the same name.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void windowTexts();

    void versionShown_data();
    void versionShown();
    void versionReadAgainAtEachOpening();

    void closing_data();
    void closing();

    void failedOpenShowsNoWindow_data();
    void failedOpenShowsNoWindow();

    void look_data();
    void look();
    void logoFitsTheStrip();
    void gradientShowsThroughTheLogo();
};

// QtTest calls init() before every test function and data row, so changes a test makes to the
// fixture never carry over to the next.
void TestAbout::init()
{
    WriteReferenceDatabase(DatabaseBesideExecutable(), OneEntry, QStringLiteral("2024.05"));
}

void TestAbout::windowTexts()
{
    const MessageBoxRecorder boxes;
    const ProgramSession session;

    // Clipped labels are collected instead of failing at the first, so one run names them all.
    QStringList clipped;
    const auto seen = OpenAboutFromMenu([&] {
        QCOMPARE(frmAbout->windowTitle(), QStringLiteral("О программе"));
        QVERIFY(frmAbout->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(frmAbout->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes would make the window fixed-size.
        QVERIFY(frmAbout->minimumSize() != frmAbout->maximumSize()); // sizeable
        QCOMPARE(frmAbout->Label2->Caption(), QStringLiteral("Версия программы: "));
        QCOMPARE(frmAbout->Label3->Caption(), QStringLiteral("Версия базы: "));
        QCOMPARE(frmAbout->Label4->Caption(), QStringLiteral("Сайт: "));
        QCOMPARE(frmAbout->lSoftVersion->Caption(), QStringLiteral("0.95"));
        QCOMPARE(frmAbout->lSite->Caption(), QString::fromLatin1(SiteAddress));
        QVERIFY(!frmAbout->lSite->Caption().isEmpty());

        QCOMPARE(frmAbout->MenuItem1->text(), QStringLiteral("OK"));
        QVERIFY(frmAbout->MenuItem1->font().bold());

        // Every text is whole: no label is narrower than its text, none runs
        // into the value after it, and the site label ends inside the window.
        for (TLabel *label : {frmAbout->Label2, frmAbout->Label3, frmAbout->Label4,
                              frmAbout->lSoftVersion, frmAbout->lSite,
                              static_cast<TLabel *>(frmAbout->DBText1)}) {
            QVERIFY(label->font().bold());
            QVERIFY(!label->autoFillBackground());
            // The label must be at least as wide as its caption's advance in its own font.
            if (label->width() < label->fontMetrics().horizontalAdvance(label->Caption()))
                clipped << label->Caption();
            // Whole in height too, on the window: on a low screen the last
            // row ("Сайт: ...") reached below the window's edge.
            const QRect onWindow(label->mapTo(frmAbout, QPoint(0, 0)), label->size());
            if (label->height() < label->fontMetrics().height() || !frmAbout->rect().contains(onWindow))
                clipped << label->Caption() + QStringLiteral(" (height)");
        }
        // Each caption and its value share a row, and the caption must end strictly before the
        // value starts.
        const std::pair<TLabel *, TLabel *> captionAndValue[]{
            {frmAbout->Label2, frmAbout->lSoftVersion},
            {frmAbout->Label3, frmAbout->DBText1},
            {frmAbout->Label4, frmAbout->lSite}};
        for (const auto &[caption, value] : captionAndValue) {
            QVERIFY2(caption->geometry().right() < value->geometry().left(), qPrintable(caption->Caption()));
            QCOMPARE(caption->y(), value->y());
        }
        const int siteLeft = frmAbout->lSite->mapTo(frmAbout, QPoint(0, 0)).x();
        // The right edge is inclusive: a label 176 wide at x 56 ends at 231, which must be below
        // the window's width.
        const int siteRight = siteLeft + frmAbout->lSite->width() - 1;
        QVERIFY2(siteLeft >= 0 && siteRight < frmAbout->width(),
                 qPrintable(QStringLiteral("lSite right edge %1 in a window %2 wide")
                                .arg(siteRight)
                                .arg(frmAbout->width())));
    });
    // seen is empty if the window never opened, in which case none of the checks above ran.
    QVERIFY(seen);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
}

// How the fixture's version table looks, and what the window must show.
void TestAbout::versionShown_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one row") << QByteArray() << QStringLiteral("2024.05");
    // The fixture's row was inserted first, so it stays the one shown when two later rows are
    // added.
    QTest::newRow("several rows show the first")
        << QByteArray("INSERT INTO version VALUES ('2099.12'); INSERT INTO version VALUES ('1.0');")
        << QStringLiteral("2024.05");
    // An empty table and a NULL value both show as an empty caption, not as an error box.
    QTest::newRow("empty table") << QByteArray("DELETE FROM version;") << QString();
    QTest::newRow("null value") << QByteArray("UPDATE version SET version = NULL;") << QString();
    // A number stored by SQLite comes back in its text form, here "3.5".
    QTest::newRow("number in its text form") << QByteArray("UPDATE version SET version = 3.5;")
                                             << QStringLiteral("3.5");
    QTest::newRow("cyrillic") << QByteArray("UPDATE version SET version = 'весна 2024';")
                              << QStringLiteral("весна 2024");
}

void TestAbout::versionShown()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, expected);
    if (!change.isEmpty())
        ExecuteOnDatabase(change.constData());

    const MessageBoxRecorder boxes;
    const ProgramSession session;
    // The dataset is not opened at start-up; only the About command opens it.
    QVERIFY(!frmMain->Sqlite3Dataset2->Active());

    int shownWidth = 0;
    // The width is read while the window is shown, because closing clears the caption.
    const auto seen = OpenAboutFromMenu([&] { shownWidth = frmAbout->DBText1->width(); });
    QVERIFY2(seen, "the About window was not shown");
    QCOMPARE(seen->version, expected);
    QVERIFY(seen->datasetActive);
    // The data text sizes itself to whatever version it shows.
    QVERIFY(shownWidth >= frmAbout->DBText1->fontMetrics().horizontalAdvance(expected));

    // After closing, the window is hidden, the dataset closed and the caption emptied, so the next
    // opening starts from nothing.
    QVERIFY(!frmAbout->isVisible());
    QVERIFY(!frmMain->Sqlite3Dataset2->Active());
    QCOMPARE(frmAbout->DBText1->Caption(), QString());
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
}

// Within one session the version is queried anew at each opening: a change made between openings
// shows the next time, and an emptied table shows empty.
void TestAbout::versionReadAgainAtEachOpening()
{
    const MessageBoxRecorder boxes;
    const ProgramSession session;

    const auto first = OpenAboutFromMenu();
    QVERIFY(first);
    QCOMPARE(first->version, QStringLiteral("2024.05"));

    ExecuteOnDatabase("UPDATE version SET version = '2025.01';");
    const auto second = OpenAboutFromMenu();
    QVERIFY(second);
    QCOMPARE(second->version, QStringLiteral("2025.01"));

    ExecuteOnDatabase("DELETE FROM version;");
    const auto third = OpenAboutFromMenu();
    QVERIFY(third);
    QCOMPARE(third->version, QString());
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
}

void TestAbout::closing_data()
{
    QTest::addColumn<bool>("byTitleBar");

    QTest::newRow("menu OK") << false;
    QTest::newRow("title-bar close") << true;
}

void TestAbout::closing()
{
    QFETCH(bool, byTitleBar);

    const MessageBoxRecorder boxes;
    const ProgramSession session;

    bool activeWhileShown = false;
    // Both ways of closing run from inside the modal loop; close() stands for the title bar's
    // close button.
    WhenModal(frmAbout, [&] {
        activeWhileShown = frmMain->Sqlite3Dataset2->Active();
        if (byTitleBar)
            frmAbout->close();
        else
            frmAbout->MenuItem1->trigger();
    });
    // Here the main window's action is executed directly, not through the menu item.
    Guarded([] { frmMain->aAbout->Execute(); });

    QVERIFY(activeWhileShown);
    QVERIFY(!frmAbout->isVisible());
    // Not only hidden: the window no longer counts as shown modally either.
    QVERIFY(!frmAbout->IsShownModally());
    QVERIFY(!frmMain->Sqlite3Dataset2->Active());
    QCOMPARE(frmAbout->DBText1->Caption(), QString());

    // Whichever way it closed, the window opens again as good as new.
    const auto again = OpenAboutFromMenu();
    QVERIFY(again);
    QCOMPARE(again->version, QStringLiteral("2024.05"));
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
}

void TestAbout::failedOpenShowsNoWindow_data()
{
    QTest::addColumn<bool>("databaseMissing");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("message");

    // The file is removed before the session starts, so the dataset has no file name; start-up's
    // own report of that is cleared in the test.
    QTest::newRow("no database at start-up")
        << true << QByteArray() << QStringLiteral("Sqlite3Dataset2 : Filename not set");
    QTest::newRow("no version table") << false << QByteArray("DROP TABLE version;")
                                      << QStringLiteral("Sqlite3Dataset2 : SQLITE_ERROR - no such table: version");
    // The table exists but lacks the version column, so the query runs and only the field lookup
    // fails.
    QTest::newRow("no version column")
        << false << QByteArray("DROP TABLE version; CREATE TABLE version (release TEXT);"
                               "INSERT INTO version VALUES ('7');")
        << QStringLiteral("Sqlite3Dataset2 : Field not found : \"version\"");
}

void TestAbout::failedOpenShowsNoWindow()
{
    QFETCH(bool, databaseMissing);
    QFETCH(QByteArray, change);
    QFETCH(QString, message);
    if (databaseMissing)
        RemoveDatabaseBesideExecutable();
    if (!change.isEmpty())
        ExecuteOnDatabase(change.constData());

    // Not const, unlike in the other tests, because Clear() is called once the session is up.
    MessageBoxRecorder boxes;
    const ProgramSession session;
    boxes.Clear(); // start-up's own report of a missing file is not this command's

    bool shown = false;
    // Armed so that, should the window appear despite the failure, the test notices and still
    // closes it.
    WhenModal(frmAbout, [&] {
        shown = true;
        frmAbout->aOK->Execute();
    });
    QAction *const item = AboutMenuItem();
    QVERIFY(item);
    item->trigger();

    QVERIFY(!shown);
    QVERIFY(!frmAbout->isVisible());
    QVERIFY(!frmMain->Sqlite3Dataset2->Active());
    QCOMPARE(frmAbout->DBText1->Caption(), QString());
    // Exactly one box: the message passed through ErrorBoxText, with an error type and a Cancel
    // button.
    QCOMPARE(boxes.Requests().size(), size_t(1));
    const TMessageBoxRequest &box = boxes.Requests().front();
    QCOMPARE(box.Text, ErrorBoxText(message));
    QCOMPARE(box.Caption, QStringLiteral("Zolvin"));
    QCOMPARE(box.Type, TMsgDlgType::mtError);
    QVERIFY(box.WithCancel);
}

void TestAbout::look_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlLook>("look");
    // The window's layout follows the screen size reported through GetSystemMetrics, so every
    // expected rect is derived from it.
    const QSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const int w = screen.width();

    ControlLook window;
    // The window fills the whole screen.
    window.rect = QRect(QPoint(0, 0), screen);
    QTest::newRow("frmAbout") << "frmAbout" << window;

    // The logo's strip, below the 20-pixel menu bar; the gradient and the
    // logo fill it (their colours: gradientShowsThroughTheLogo). On a screen
    // too low for it and the rows below, the strip gives way, so that the
    // last row, 64 below the lower strip's top, shows whole.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Distance from the lower strip's top to the bottom of the last row: three rows 32 apart, so
    // 64 plus one bold line.
    const int rows = 64 + QFontMetrics(bold).height();
    // For example, a 320-high screen with a 13-pixel bold line gives rows 77 and 320 - 20 - 77 =
    // 223, so the logo keeps 144 and top is 164; on a 200-high screen the logo shrinks to 103 and
    // top becomes 123.
    const int logo = std::min(144, screen.height() - 20 - rows);
    const int top = 20 + logo;
    ControlLook strip;
    strip.rect = QRect(0, 20, w, logo);
    QTest::newRow("Panel1") << "Panel1" << strip;
    QTest::newRow("LazGradient2") << "LazGradient2" << strip;
    QTest::newRow("Image1") << "Image1" << strip;
    ControlLook lower;
    // The lower part runs from top down to the screen's bottom.
    lower.rect = QRect(0, top, w, screen.height() - top);
    QTest::newRow("Panel3") << "Panel3" << lower;
    QTest::newRow("LazGradient1") << "LazGradient1" << lower;

    const auto text = BoldLabelSizedToText;
    // Caption rows are 32 apart starting at top, the left column 8 pixels from the edge.
    QTest::newRow("Label2") << "Label2" << text({8, top}, "Версия программы: ");
    QTest::newRow("Label3") << "Label3" << text({8, top + 32}, "Версия базы: ");
    QTest::newRow("Label4") << "Label4" << text({8, top + 64}, "Сайт: ");
    // The values read on from their captions: designed at 136 and 96, they
    // start right after the captions, which the default font makes wider
    // than the designer's (to 149 and 105).
    QTest::newRow("lSoftVersion") << "lSoftVersion" << text({149, top}, "0.95");
    QTest::newRow("DBText1") << "DBText1" << text({105, top + 32}, "2024.05");
    // Widened from its designed 34 pixels to 8 from the right edge, so the
    // whole address shows, and from its designed 14 to its font's height, so
    // that "p" and "g" show whole.
    ControlLook site = text({56, top + 64}, QString::fromLatin1(SiteAddress));
    site.sizedToText = false;
    // With w = 240 this gives a 176-wide rect from x 56 to 231, ending 8 short of the edge.
    site.rect = QRect(56, top + 64, w - 8 - 56, std::max(14, QFontMetrics(bold).height()));
    QTest::newRow("lSite") << "lSite" << site;

    ControlLook menu;
    // Only boldness is checked for the menu item; every other field keeps its unchecked default.
    menu.bold = 1;
    QTest::newRow("menu: OK (default item)") << "menu: OK" << menu;
}

void TestAbout::look()
{
    QFETCH(QString, control);
    QFETCH(ControlLook, look);
    const MessageBoxRecorder boxes;
    const ProgramSession session;
    // Maps a row's control name to its widget; the menu row has no widget and is handled by its
    // prefix below.
    const std::map<QString, QWidget *> controls{
        {"frmAbout", frmAbout},
        {"Panel1", frmAbout->Panel1},
        {"LazGradient2", frmAbout->LazGradient2},
        {"Image1", frmAbout->Image1},
        {"Panel3", frmAbout->Panel3},
        {"LazGradient1", frmAbout->LazGradient1},
        {"Label2", frmAbout->Label2},
        {"Label3", frmAbout->Label3},
        {"Label4", frmAbout->Label4},
        {"lSoftVersion", frmAbout->lSoftVersion},
        {"DBText1", frmAbout->DBText1},
        {"lSite", frmAbout->lSite}};
    const auto seen = OpenAboutFromMenu([&] {
        // Grabbed while the window is modal and converted to RGB32, so pixel reads all use one
        // format.
        const QImage shot = frmAbout->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (control.startsWith("menu: ")) {
            QMenuBar *const bar = frmAbout->menuBar();
            QAction *const item = bar->actions().constFirst();
            // mid(6) drops the six-character "menu: " prefix, leaving the caption that the bar's
            // first item must have.
            QCOMPARE(item->text(), control.mid(6));
            QCOMPARE(DrawnBold(bar, shot, bar->actionGeometry(item), item->text()), bool(look.bold));
            // Returns from the lambda only; the window is still closed with OK afterwards.
            return;
        }
        const auto found = controls.find(control);
        QVERIFY2(found != controls.end(), qPrintable(control));
        CheckLook(frmAbout, shot, found->second, look);
    });
    QVERIFY(seen);
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
}

void TestAbout::logoFitsTheStrip()
{
    const MessageBoxRecorder boxes;
    const ProgramSession session;
    QRect picture;
    int stripWidth = 0;
    int stripHeight = 0;
    const auto seen = OpenAboutFromMenu([&] {
        // Read while the window is shown: the logo's drawn rectangle and the strip panel's size.
        picture = frmAbout->Image1->PictureRect();
        stripWidth = frmAbout->Panel1->width();
        stripHeight = frmAbout->Panel1->height();
    });
    QVERIFY(seen);
    // The 256-pixel logo is scaled down to the strip's height, centred.
    QCOMPARE(picture, QRect((stripWidth - stripHeight) / 2, 0, stripHeight, stripHeight));
    // On a 240-wide screen with the full 144-pixel strip, (240 - 144) / 2 gives the 48 checked
    // here.
    if (stripWidth == 240)
        QCOMPARE(picture, QRect(48, 0, 144, 144));
}

void TestAbout::gradientShowsThroughTheLogo()
{
    const MessageBoxRecorder boxes;
    const ProgramSession session;

    QImage strip;
    QRect logo;
    const auto seen = OpenAboutFromMenu([&] {
        strip = frmAbout->Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        logo = frmAbout->Image1->PictureRect();
    });
    QVERIFY(seen);
    QCOMPARE(strip.size(), frmAbout->Panel1->size());

    const int width = strip.width();
    // The colour the gradient itself has at column x, computed by the same routine over the
    // strip's width.
    const auto gradientAt = [width](int x) { return TLazGradient::ColorAt(x, width, clGreen, clSilver, true); };
    // Checks one pixel within a per-channel tolerance and, on failure, reports the position and
    // both colours.
    const auto check = [&](int x, int y, const QColor &expected, int tolerance) {
        const QColor actual = strip.pixelColor(x, y);
        QVERIFY2(Near(actual, expected, tolerance),
                 QByteArray("at ") + QByteArray::number(x) + ',' + QByteArray::number(y) + " got "
                     + Describe(actual) + ", expected " + Describe(expected));
    };

    // Beside the logo: the gradient itself, green at the edges.
    check(0, 72, QColor(0, 128, 0), 0);
    // Tolerance 0 at both edges: the colour must be exactly green.
    check(width - 1, 72, QColor(0, 128, 0), 0);
    // The logo's transparent corners let the gradient through, near silver
    // towards the middle.
    for (const QPoint &corner : {logo.topLeft(), logo.topRight(), logo.bottomLeft(), logo.bottomRight()})
        check(corner.x(), corner.y(), gradientAt(corner.x()), 2);
    // The top row's midpoint lies on the logo's top edge, where the gradient must show through.
    check(width / 2, 0, gradientAt(width / 2), 2);
    // Ties the expected middle colour to silver within 2 per channel, so the checks above compare
    // against a gradient that really reaches silver in the middle.
    QVERIFY(Near(gradientAt(width / 2), QColor(192, 192, 192), 2));
    // And the logo itself is drawn: its middle is not the gradient.
    QVERIFY(!Near(strip.pixelColor(logo.center()), gradientAt(logo.center().x()), 8));
}

// QTEST_MAIN builds the application object and runs every test slot in the order declared.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
