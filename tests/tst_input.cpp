// The windows in a user's hand: taps that land anywhere, keys as the window
// system delivers them (to whatever has the focus, with the layout's own
// symbols), a search run again after scrolling, Russian typed without "ё",
// and values far larger than any entry should be.

#include "support/ProgramTest.h"
#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/FreeButton.h"
#include "platform/Grids.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <memory>

// Drives the program as a user does on X11 and checks four things: taps on any part of the main,
// detail and description windows leave Enter and the digit keys where they belong; keys from
// several layouts add only digits to the keypad display; a repeated search starts again at the
// top; and ё and е match each other. It also checks that huge values open in bounded time and
// wrap. inputEntries builds the fixture that ProgramTest is given. Each test registers a WhenModal
// callback before the key or tap that opens a modal window, and the callback drives and closes
// that window. DeviceKey is registered as a metatype so data rows can carry it.
Q_DECLARE_METATYPE(DeviceKey)

namespace {

// What X11 sends for the keys these tests press (xkb keycodes, keysyms).
DeviceKey digitKey(char digit)
{
    // Digit '1' maps to keycode 10 and each next digit to one more, so '5' gives 10 + 4 = 14 and
    // '9' gives 18; '0' sits after them at 19, as the Shift+0 and Shift+9 rows below also use.
    const quint32 keycode = digit == '0' ? 19 : 10 + quint32(digit - '1');
    // Qt::Key_0 to Key_9 are consecutive, so adding the digit's offset gives its key. The keysym
    // and the text are the digit's own character, for example 0x31 and "1" for '1'.
    return {Qt::Key_0 + (digit - '0'), Qt::NoModifier, keycode, quint32(digit), QString(QLatin1Char(digit))};
}
const DeviceKey Enter{Qt::Key_Return, Qt::NoModifier, 36, 0xff0d, QStringLiteral("\r")};
const DeviceKey Tab{Qt::Key_Tab, Qt::NoModifier, 23, 0xff09, QStringLiteral("\t")};
// Shift+Tab arrives as Backtab with the Shift modifier and no text, on the same keycode as Tab.
const DeviceKey ShiftTab{Qt::Key_Backtab, Qt::ShiftModifier, 23, 0xfe20, QString()};
// Ctrl+A carries the control character 0x01 as its text. It selects whatever the search field
// still holds, so the next typing replaces it.
const DeviceKey SelectAll{Qt::Key_A, Qt::ControlModifier, 38, 0x61, QStringLiteral("\x01")};

// Each character must be '0' to '9', because digitKey computes keycodes from that range.
void pressKeys(const QString &digits)
{
    for (const QChar digit : digits)
        PressDeviceKey(digitKey(digit.toLatin1()));
}

// Laid out at word boundaries, a word of this length takes Qt's layout about
// 15 seconds, in the square of its length; broken anywhere it takes a fifth
// of a second.
const QString EndlessWord(200 * 1000, QLatin1Char('x'));

} // namespace

class TestInput : public ProgramTest
{
    Q_OBJECT

public:
    TestInput();

private slots:
    void keepsEnterAfterATap_data();
    void keepsEnterAfterATap();
    void mainWindowKeepsTheKeysAfterATap_data();
    void mainWindowKeepsTheKeysAfterATap();

    void deviceKeysOfEveryLayout_data();
    void deviceKeysOfEveryLayout();

    void aNewSearchStartsAtTheTop();
    void searchFoldsYoWithYe_data();
    void searchFoldsYoWithYe();

    void hugeValuesOpenAndShowWhole();
    void shippedNamesWrapWhereTheyCanBeSeen_data();
    void shippedNamesWrapWhereTheyCanBeSeen();

private:
    // Runs a search typed the way a user types it, in the open search window.
    void typeAndSearch(const QString &text);
    // Opens the detail window for a code typed on the keypad, runs `inside`
    // while it is up, and closes it if `inside` did not.
    void withDetailWindow(const QString &code, const std::function<void()> &inside);
};

namespace {

// E110 and E142 hold ё and е spellings for the folding test, E101 holds a long comment made of
// words, and E900 holds the endless word in both comments and description. The 60 acids E500 to
// E559 all match "кисл".
std::vector<FixtureEntry> inputEntries()
{
    std::vector<FixtureEntry> entries{
        {"E100", "Куркумин", "ЕС и США", "Краситель", "Описание куркумина"},
        {"E110", "Жёлтый «солнечный закат» FCF", "ЕС и США", "Краситель", ""},
        {"E142", "Зеленый S", "ЕС", "Краситель", ""},
        {"E101", "Рибофлавин", "ЕС", QString("Краситель пищевой натуральный ").repeated(20).trimmed(), ""},
        {"E900", "Очень длинные значения", "ЕС", EndlessWord, EndlessWord},
    };
    // Enough acids that the grid scrolls.
    for (int i = 0; i < 60; ++i)
        entries.push_back({QStringLiteral("E%1").arg(500 + i), QStringLiteral("Кислота номер %1").arg(i), "ЕС", "", ""});
    return entries;
}

} // namespace

TestInput::TestInput()
    : ProgramTest(inputEntries())
{
}

void TestInput::withDetailWindow(const QString &code, const std::function<void()> &inside)
{
    // Proves that the callback ran. If the lookup never opened the detail window, the checks
    // inside `inside` would never run and the test would pass silently.
    bool shown = false;
    WhenModal(frmData, [&] {
        shown = true;
        inside();
    });
    // Device keys go to whatever holds the focus, so the main window must be active before the
    // code is typed.
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    pressKeys(code);
    Tap(frmMain->FreeButton(12)); // OK
    QVERIFY(shown);
}

void TestInput::keepsEnterAfterATap_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key"); // pressed between the tap and Enter
    const std::pair<const char *, QStringList> windows[]{
        {"detail", {"Код:", "Название:", "Комментарии:", "name", "status", "green panel", "menu bar", "comments"}},
        {"description", {"description", "frame"}},
    };
    // Every target gets three rows: Enter at once, Tab first, or Shift+Tab first. That gives 8 × 3
    // = 24 detail rows and 2 × 3 = 6 description rows.
    for (const auto &[window, targets] : windows) {
        for (const QString &target : targets) {
            QTest::addRow("%s: %s, then Enter", window, qPrintable(target)) << window << target << "";
            QTest::addRow("%s: %s, Tab, Enter", window, qPrintable(target)) << window << target << "Tab";
            QTest::addRow("%s: %s, Shift+Tab, Enter", window, qPrintable(target)) << window << target << "Shift+Tab";
        }
    }
}

void TestInput::keepsEnterAfterATap()
{
    QFETCH(QString, window);
    QFETCH(QString, target);
    QFETCH(QString, key);
    // Chooses the window whose memo must keep the keys and whose closing Enter is checked.
    TForm *const form = window == "detail" ? static_cast<TForm *>(frmData) : static_cast<TForm *>(frmMore);
    TDBMemo *const text = window == "detail" ? frmData->DBMemo1 : frmMore->DBMemo1;
    bool closedByEnter = false;
    // Runs inside whichever window is modal at the time. The tap, and the Tab or Shift+Tab that
    // may follow, must all leave the focus on that window's memo, and Enter must then close the
    // window.
    const auto tapThenEnter = [&] {
        QWidget *const panel = frmData->Panel2;
        QMenuBar *const bar = frmData->menuBar();
        if (target == "Код:")
            Tap(frmData->Label1);
        else if (target == "Название:")
            Tap(frmData->Label2);
        else if (target == "Комментарии:")
            Tap(frmData->Label4);
        else if (target == "name")
            Tap(frmData->DBText2);
        else if (target == "status")
            Tap(frmData->DBText3);
        else if (target == "green panel")
            Tap(panel, {panel->width() - 10, 110}); // right of "Комментарии:"
        else if (target == "menu bar")
            Tap(bar, {bar->width() - 5, bar->height() / 2});
        else if (target == "frame")
            Tap(frmMore->Panel2, {0, 0}); // the bevel around the text
        else
            Tap(text);
        if (key == "Tab")
            PressDeviceKey(Tab);
        else if (key == "Shift+Tab")
            PressDeviceKey(ShiftTab);
        // Tab and Shift+Tab must both cycle back to the memo, so the focus ends there whichever
        // key was pressed.
        QCOMPARE(QApplication::focusWidget(), text);
        PressDeviceKey(Enter);
        closedByEnter = !form->isVisible();
    };
    bool detailClosedByEnter = false;
    withDetailWindow("100", [&] {
        // For detail targets, the tapped window is the detail window itself, so its Enter is the
        // one that closes it.
        if (form == frmData) {
            tapThenEnter();
            detailClosedByEnter = closedByEnter;
            return;
        }
        // Registered before the menu tap, because that tap is what opens the description window.
        WhenModal(frmMore, tapThenEnter);
        QMenuBar *const bar = frmData->menuBar();
        Tap(bar, bar->actionGeometry(bar->actions().constFirst()).center()); // "Ещё..."
        // Back in the detail window, Enter closes it at once.
        QVERIFY(QTest::qWaitForWindowActive(frmData));
        PressDeviceKey(Enter);
        detailClosedByEnter = !frmData->isVisible();
    });
    // closedByEnter covers the tapped window. detailClosedByEnter covers the detail window,
    // whether it was tapped or returned to.
    QVERIFY(closedByEnter);
    QVERIFY(detailClosedByEnter);
    // An empty display shows that the lookup finished as it does after Enter.
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

void TestInput::mainWindowKeepsTheKeysAfterATap_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("display"); // after the tap and the device key 1
    QTest::newRow("display") << "display" << "1";
    QTest::newRow("logo") << "logo" << "1";
    // Only the tap on key 5 adds a digit, so the device key 1 follows it to give "51". Every other
    // target gives just "1".
    QTest::newRow("key 5") << "key 5" << "51";
    QTest::newRow("keypad background") << "keypad background" << "1";
    QTest::newRow("menu bar") << "menu bar" << "1";
}

void TestInput::mainWindowKeepsTheKeysAfterATap()
{
    QFETCH(QString, target);
    QFETCH(QString, display);
    if (target == "display")
        Tap(frmMain->txtE);
    else if (target == "logo")
        Tap(frmMain->Image1);
    else if (target == "key 5")
        Tap(frmMain->FreeButton(5));
    else if (target == "keypad background")
        Tap(frmMain->Panel2, {frmMain->Panel2->width() / 2, frmMain->Panel2->height() - 2});
    else
        Tap(frmMain->menuBar(), {frmMain->menuBar()->width() - 5, frmMain->menuBar()->height() / 2});
    PressDeviceKey(digitKey('1'));
    QCOMPARE(frmMain->txtE->Caption(), display);

    QString looked;
    WhenModal(frmData, [&] { looked = frmData->DBText2->Caption(); });
    // Delete empties the display first, so the typed "100" is looked up alone.
    PressDeviceKey({Qt::Key_Delete, Qt::NoModifier, 119, 0xffff, QString()});
    pressKeys("100");
    // Enter on the main window runs the lookup, and the callback above reads the name that the
    // detail window shows.
    PressDeviceKey(Enter);
    QCOMPARE(looked, QString("Куркумин"));
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

void TestInput::deviceKeysOfEveryLayout_data()
{
    QTest::addColumn<DeviceKey>("key");
    QTest::addColumn<QString>("display"); // after "1" and the key
    QTest::newRow("2") << digitKey('2') << "12";
    // Layouts put different symbols on shifted digit keys (@, ", №, parentheses). The display must
    // still grow by the digit of the key's position, given by keycodes 11, 12, 18 and 19.
    QTest::newRow("Shift+2, US layout: @") << DeviceKey{Qt::Key_At, Qt::ShiftModifier, 11, 0x40, "@"} << "12";
    QTest::newRow("Shift+2, Russian layout: \"")
        << DeviceKey{Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, 0x22, "\""} << "12";
    QTest::newRow("Shift+3, Russian layout: №")
        << DeviceKey{0x2116, Qt::ShiftModifier, 12, 0x6b0, QString(QChar(0x2116))} << "13";
    QTest::newRow("Shift+0, US layout: )") << DeviceKey{Qt::Key_ParenRight, Qt::ShiftModifier, 19, 0x29, ")"} << "10";
    QTest::newRow("Shift+9, US layout: (") << DeviceKey{Qt::Key_ParenLeft, Qt::ShiftModifier, 18, 0x28, "("} << "19";
    // Ctrl+2 carries no text, yet still adds 2.
    QTest::newRow("Ctrl+2") << DeviceKey{Qt::Key_2, Qt::ControlModifier, 11, 0x32, QString()} << "12";
    // The numeric keypad with Num Lock on: xkb keycodes 79-91, keysyms KP_0-KP_9.
    QTest::newRow("numeric keypad 0") << DeviceKey{Qt::Key_0, Qt::KeypadModifier, 90, 0xffb0, "0"} << "10";
    QTest::newRow("numeric keypad 1") << DeviceKey{Qt::Key_1, Qt::KeypadModifier, 87, 0xffb1, "1"} << "11";
    QTest::newRow("numeric keypad 5") << DeviceKey{Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5, "5"} << "15";
    QTest::newRow("numeric keypad 7") << DeviceKey{Qt::Key_7, Qt::KeypadModifier, 79, 0xffb7, "7"} << "17";
    QTest::newRow("numeric keypad 9") << DeviceKey{Qt::Key_9, Qt::KeypadModifier, 81, 0xffb9, "9"} << "19";
    // Same keycode 84 as keypad 5, but without Num Lock the key comes as Clear with no text and
    // must add nothing.
    QTest::newRow("numeric keypad 5 without Num Lock")
        << DeviceKey{Qt::Key_Clear, Qt::KeypadModifier, 84, 0xff9d, QString()} << "1";
    QTest::newRow("numeric keypad 1 without Num Lock: End")
        << DeviceKey{Qt::Key_End, Qt::KeypadModifier, 87, 0xff9c, QString()} << "1";
    // Backspace removes the 1 just pressed, leaving the display empty.
    QTest::newRow("Backspace") << DeviceKey{Qt::Key_Backspace, Qt::NoModifier, 22, 0xff08, "\b"} << "";
    // A letter on a letter key adds nothing; only digits reach the display.
    QTest::newRow("Russian letter on the E key")
        << DeviceKey{0x0423, Qt::NoModifier, 26, 0x6d5, QString(QChar(0x0443))} << "1";
    QTest::newRow("Delete") << DeviceKey{Qt::Key_Delete, Qt::NoModifier, 119, 0xffff, QString()} << "";
}

void TestInput::deviceKeysOfEveryLayout()
{
    QFETCH(DeviceKey, key);
    QFETCH(QString, display);
    PressDeviceKey(digitKey('1'));
    PressDeviceKey(key);
    QCOMPARE(frmMain->txtE->Caption(), display);
}

void TestInput::typeAndSearch(const QString &text)
{
    // The tap puts the focus on the search text, and Ctrl+A selects whatever the last search left
    // there.
    Tap(frmFind->txtFind);
    PressDeviceKey(SelectAll);
    TypeText(text);
    // The typed text must arrive whole before FreeButton1 runs the search.
    QCOMPARE(frmFind->txtFind->text(), text);
    Tap(frmFind->FreeButton1);
}

void TestInput::aNewSearchStartsAtTheTop()
{
    // These start at -1, so a callback that never ran fails the checks below.
    int topAfterScrolling = -1;
    int topAfterSecondSearch = -1;
    int currentAfterSecondSearch = -1;
    QColor topRowCode;
    QColor highlight;
    WhenModal(frmFind, [&] {
        TStringGrid *const grid = frmFind->StringGrid1;
        typeAndSearch("кисл");
        // All 60 acids match, which is enough rows for the grid to scroll.
        QCOMPARE(grid->RowCount(), 60);
        QTest::qWait(20); // the screen catches up before the user flicks
        // A flick of the wheel, several notches down.
        const QPoint inside = grid->viewport()->rect().center();
        for (int i = 0; i < 10; ++i) {
            // An angle delta of (0, -120) is one wheel notch down, so ten events make a flick
            // several notches long.
            QWheelEvent wheel(inside, grid->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        }
        topAfterScrolling = grid->TopRow();

        typeAndSearch("кисл");
        // Lets the grid settle after the second search before its top row and current row are
        // read.
        QCoreApplication::processEvents();
        topAfterSecondSearch = grid->TopRow();
        currentAfterSecondSearch = grid->Row();
        // What the user sees at the top: the first row, marked as current.
        const QImage shot = grid->viewport()->grab().toImage();
        // Pixel (3, 3) falls inside the first visible cell. It must be the exact highlight colour
        // (tolerance 0), which shows that the top row is drawn as the current one.
        topRowCode = shot.pixelColor(3, 3);
        highlight = grid->palette().color(QPalette::Highlight);
        frmFind->Close();
    });
    // This tap opens the search window; the callback above runs inside it and closes it.
    Tap(frmMain->FreeButton(13));
    QVERIFY2(topAfterScrolling > 0, "the wheel did not scroll the grid");
    QCOMPARE(topAfterSecondSearch, 0);
    QCOMPARE(currentAfterSecondSearch, 0);
    QVERIFY2(Near(topRowCode, highlight, 0), Describe(topRowCode));
}

void TestInput::searchFoldsYoWithYe_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("без точек") << "желт" << QStringList{"E110"};
    QTest::newRow("без точек, заглавными") << "ЖЕЛТ" << QStringList{"E110"};
    QTest::newRow("с точками") << "жёлт" << QStringList{"E110"};
    QTest::newRow("с точками, заглавными") << "ЖЁЛТ" << QStringList{"E110"};
    // A typed ё must also find a name spelled with е ("Зеленый").
    QTest::newRow("ё находит е") << "зелё" << QStringList{"E142"};
}

void TestInput::searchFoldsYoWithYe()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QStringList found;
    WhenModal(frmFind, [&] {
        typeAndSearch(typed);
        // Collects the code column of every result row, so that an extra match also fails the
        // comparison.
        for (int row = 0; row < frmFind->StringGrid1->RowCount(); ++row)
            found << frmFind->StringGrid1->Cells(0, row);
        frmFind->Close();
    });
    Tap(frmMain->FreeButton(13));
    QCOMPARE(found, codes);
}

void TestInput::hugeValuesOpenAndShowWhole()
{
    // One endless word in the comments and the description. Laid out at word
    // boundaries the two take half a minute (a megabyte took minutes); this
    // is a guard against that hang, far above what they take now, not a
    // speed goal.
    const QDeadlineTimer hang(10 * 1000);
    qsizetype comments = -1;
    qsizetype description = -1;
    int commentLines = 0;
    withDetailWindow("900", [&] {
        comments = frmData->DBMemo1->toPlainText().size();
        WhenModal(frmMore, [&] {
            // Lets the description window finish its layout before the text size is read.
            QCoreApplication::processEvents();
            description = frmMore->DBMemo1->toPlainText().size();
            PressDeviceKey(Enter);
        });
        // The first menu action opens the description window, and its callback closes it with
        // Enter.
        Tap(frmData->menuBar(), frmData->menuBar()->actionGeometry(frmData->menuBar()->actions().constFirst()).center());
        QVERIFY(QTest::qWaitForWindowActive(frmData));
        // 200,000 characters wrapped at the memo's width make far more than 1000 lines; left
        // unbroken they would make one line.
        commentLines = frmData->DBMemo1->document()->firstBlock().layout()->lineCount();
        PressDeviceKey(Enter);
    });
    QVERIFY2(!hang.hasExpired(), "opening an endless word hung the windows");
    QCOMPARE(comments, EndlessWord.size());
    QCOMPARE(description, EndlessWord.size());
    // Wrapped at the memo's width, not one endless line.
    QVERIFY(commentLines > 1000);

    // Ordinary text still breaks between words, never inside one.
    bool wordsKept = true;
    // E101's comment is 20 repetitions of three words, so every line break has a space it can use.
    withDetailWindow("101", [&] {
        QCoreApplication::processEvents();
        const QTextBlock block = frmData->DBMemo1->document()->firstBlock();
        const QString text = block.text();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const int end = line.textStart() + line.textLength();
            // Every line except the last, which ends at text.size(), must end on a whitespace
            // character, which means the break came after a word.
            if (end < text.size() && !text.at(end - 1).isSpace())
                wordsKept = false;
        }
        PressDeviceKey(Enter);
    });
    QVERIFY(wordsKept);
}

void TestInput::shippedNamesWrapWhereTheyCanBeSeen_data()
{
    QTest::addColumn<QString>("code");
    // One data row per code in the shipped database, so each name gets its own pass or fail.
    TSqlite3Dataset shipped(nullptr, QStringLiteral("shipped"));
    shipped.SetFileName(QStringLiteral(ZOLVIN_SHIPPED_DB));
    shipped.SetSQL(QStringLiteral("select code from etable"));
    shipped.Open();
    for (; !shipped.EndOfRows(); shipped.NextRow()) {
        const QString code = shipped.FieldText(QStringLiteral("code"));
        QTest::newRow(qPrintable(code)) << code;
    }
}

void TestInput::shippedNamesWrapWhereTheyCanBeSeen()
{
    QFETCH(QString, code);
    // The name as the lookup shows it, in the detail window as it is laid
    // out on this screen.
    frmMain->Sqlite3Dataset1->SetFileName(QStringLiteral(ZOLVIN_SHIPPED_DB));
    // Opens the row the way the main window's lookup does, with the code as its only parameter.
    frmMain->Sqlite3Dataset1->SetSQL(QString::fromLatin1(LookupStatement));
    frmMain->Sqlite3Dataset1->SetParamValues({code});
    frmMain->Sqlite3Dataset1->Open();
    // The window is shown directly, without the keypad, so that only the layout of the name is
    // under test.
    frmData->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmData));
    const TDBText *const name = frmData->DBText2;
    const QString title = name->Caption();
    QVERIFY(!title.isEmpty());

    // What the window shows of the panel: everything inside its bevel.
    const QRect visible = frmData->Panel2->contentsRect();
    // With word wrap inside the name's contents rectangle, this gives the area the title takes.
    // For example, with the name at x 8, wrapped right 225 and visible right 230, the right edge
    // lands at 233, and the message reports 3 px.
    const QRect wrapped = QFontMetrics(name->font()).boundingRect(name->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    QVERIFY2(name->x() + wrapped.right() <= visible.right(),
             qPrintable(QStringLiteral("%1 runs %2 px past the window's edge")
                            .arg(title)
                            .arg(name->x() + wrapped.right() - visible.right())));
    // Hiding the window and closing the dataset makes each data row start from the same state.
    frmData->hide();
    frmMain->Sqlite3Dataset1->Close();
}

QTEST_MAIN(TestInput)
#include "tst_input.moc"
