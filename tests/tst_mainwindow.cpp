// The main window as the user meets it: layout on the screen it gets, code
// entry from the keypad and the device keys, and the lookup through the
// detail and description windows.

#include "support/ProgramTest.h"
#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/FreeButton.h"
#include "platform/WinApi.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SharedState.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <memory>

// Each slot drives the forms frmMain, frmData and frmMore over the nine rows handed to
// ProgramTest. The rows give every lookup edge case a record to land on: a leading zero, the bare
// E, an apostrophe, a double quote, E200 on two rows, a comment long enough to scroll and a long
// description.
class TestMainWindow : public ProgramTest
{
    Q_OBJECT

public:
    TestMainWindow();

private slots:
    void windowsTakeTheScreenSize();
    void keypadKeysStayApart();

    void typing_data();
    void typing();
    void keypadButtonsTypeLikeDeviceKeys();

    void lookupShowsEntryThenDescription();
    void lookupTriggers_data();
    void lookupTriggers();
    void everyViewAfterALookup_data();
    void everyViewAfterALookup();
    void enterWithModifiersClosesTheWindows();
    void longCommentScrollsAndCannotBeEdited();
    void descriptionOpensAtTheTopEveryTime();
    void exitClosesTheMainWindow();
};

// 27 characters repeated 4000 times gives 108,000 characters, far more than the comments view
// shows at once. It is the comments of E330, and longCommentScrollsAndCannotBeEdited compares the
// view's text against it character for character.
static const QString LongComment = QString("Очень длинный комментарий. ").repeated(4000);

// Each row is code, title, status, comments and description. Row order matters, since only the
// first of the two E200 rows may be the one a lookup shows.
TestMainWindow::TestMainWindow()
    : ProgramTest({
          {"E100", "Куркумин", "ЕС и США", "Краситель (жёлто-оранжевый)", "Описание куркумина"},
          {"E0100", "С нулём", "ЕС", "", ""},
          {"E", "Пустой код", "", "", ""},
          {"E1'0", "С апострофом", "", "", ""},
          {"E\"1", "С кавычкой", "", "", ""},
          {"E330", "Лимонная кислота", "ЕС", LongComment, "Описание"},
          {"E200", "Сорбиновая кислота", "ЕС", "Консервант", "Первое описание"},
          {"E200", "Другая запись E200", "Запрещена", "Не та", "Второе описание"},
          {"E331", "Цитраты натрия", "ЕС", "", QString("Длинное описание. ").repeated(2000)},
      })
{
}

void TestMainWindow::windowsTakeTheScreenSize()
{
    // ScreenWidth and ScreenHeight are checked against the system metrics first, so the later
    // geometry checks, which use both, rest on the real screen size.
    const QSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    QCOMPARE(QSize(ScreenWidth, ScreenHeight), screen);
    for (TForm *form : {static_cast<TForm *>(frmMain), static_cast<TForm *>(frmData), static_cast<TForm *>(frmMore)})
        QCOMPARE(form->size(), screen);
    // The designed client area below the 20-pixel menu.
    QCOMPARE(frmMain->ClientArea()->size(), QSize(screen.width(), screen.height() - 20));

    // On screen, the comments keep their margins (2 left, 1 right, 128 top,
    // 4 bottom) and the description fills its panel inside the bevel.
    QRect comments;
    // Geometry is captured inside the modal handlers and compared only after the Return press
    // comes back. A failing QCOMPARE inside a lambda returns from the lambda alone, not from the
    // test slot.
    QRect commentsExpected;
    QRect description;
    QRect descriptionExpected;
    WhenModal(frmData, [&] {
        const QSize panel = frmData->Panel2->size();
        comments = frmData->DBMemo1->geometry();
        // Margins of 2 and 1 take 3 from the width, and margins of 128 and 4 take 132 from the
        // height. A 240-pixel-wide panel therefore gives a 237-pixel memo starting at x = 2.
        commentsExpected = QRect(2, 128, panel.width() - 3, panel.height() - 132);
        // Registered before aMore executes, so it is already waiting when the description window
        // opens from inside the detail window's handler.
        WhenModal(frmMore, [&] {
            QCOMPARE(frmMore->ClientArea()->size(), screen);
            description = frmMore->DBMemo1->geometry();
            descriptionExpected = frmMore->Panel2->rect().adjusted(1, 1, -1, -1);
        });
        frmData->aMore->Execute();
    });
    // With an empty display this lookup asks for the bare code E, which the "Пустой код" row
    // answers, so the detail window opens and both handlers run.
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(comments, commentsExpected);
    QCOMPARE(description, descriptionExpected);
}

void TestMainWindow::keypadKeysStayApart()
{
    // Designed key positions: columns are 79 pixels apart with 80-pixel keys, so neighbours in a
    // row share one pixel column (key 1 covers x 1..80 and key 2 starts at 80). Rows are 45 apart
    // with 40-pixel keys, which leaves a 5-pixel gap between them.
    struct Design { int number, left, top; };
    const Design keys[] = {{1, 1, 54}, {2, 80, 54}, {3, 159, 54}, {4, 1, 99}, {5, 80, 99}, {6, 159, 99},
                           {7, 1, 144}, {8, 80, 144}, {9, 159, 144}, {10, 1, 189}, {11, 80, 189}, {12, 159, 189}};
    const QSize panel = frmMain->Panel2->size();
    // The panel is the screen height less the 20-pixel menu and 66 more pixels. A 240×320 screen
    // gives 240×234, the size the exact-geometry branch below expects.
    QCOMPARE(panel, QSize(ScreenWidth, ScreenHeight - 20 - 66));
    const QRect searchBar = frmMain->FreeButton(13)->geometry();
    // The search bar spans the panel less one pixel on each side and ends at y = 44, above the
    // first key row at y = 54.
    QCOMPARE(searchBar, QRect(1, 1, panel.width() - 2, 44));
    QCOMPARE(frmMain->txtE->geometry(), QRect(65, 1, ScreenWidth - 66, 64));

    const QRect inside = frmMain->Panel2->contentsRect();
    for (const Design &key : keys) {
        const QRect actual = frmMain->FreeButton(key.number)->geometry();
        // On the designed screen, exactly as designed.
        if (panel == QSize(240, 234))
            QCOMPARE(actual, QRect(key.left, key.top, 80, 40));
        // On any screen: inside the panel, below the search bar, and a tap
        // on one key never lands on another (the designed columns share
        // their edge pixel).
        QVERIFY2(inside.contains(actual), qPrintable(QString::number(key.number)));
        QVERIFY2(!actual.intersects(searchBar), qPrintable(QString::number(key.number)));
        for (const Design &other : keys) {
            if (other.number == key.number)
                continue;
            // Two keys may overlap only in the single shared pixel column of the same designed
            // row. Keys 1 and 2 intersect in a rectangle 1 pixel wide and pass, while any overlap
            // between rows fails.
            const QRect shared = actual & frmMain->FreeButton(other.number)->geometry();
            QVERIFY2(shared.isEmpty() || (shared.width() == 1 && other.top == key.top),
                     qPrintable(QStringLiteral("%1 and %2").arg(key.number).arg(other.number)));
        }
        // As large as the room allows: the designed size, or the rows' pitch.
        QVERIFY(actual.width() >= 80 || actual.width() >= panel.width() / 3 - 1);
        // Each of the four rows gets a quarter of the height below the search bar, less 2 pixels
        // of gap, unless 40 pixels fit.
        QVERIFY(actual.height() >= std::min(40, (inside.bottom() - searchBar.bottom()) / 4 - 2));
    }
}

void TestMainWindow::typing_data()
{
    QTest::addColumn<QList<int>>("keys"); // Qt keys; -1 .. -9 are numeric-keypad digits, -10 is its 0
    QTest::addColumn<QString>("display");
    QTest::newRow("100") << QList<int>{Qt::Key_1, Qt::Key_0, Qt::Key_0} << "100";
    // The display holds four digits, and presses past that leave it unchanged, as both 1234 rows
    // show.
    QTest::newRow("a fifth digit is ignored") << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5}
                                              << "1234";
    QTest::newRow("leading zeros stay") << QList<int>{Qt::Key_0, Qt::Key_0, Qt::Key_7} << "007";
    QTest::newRow("delete clears all") << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Delete} << "";
    QTest::newRow("delete on empty") << QList<int>{Qt::Key_Delete} << "";
    QTest::newRow("digits after delete") << QList<int>{Qt::Key_9, Qt::Key_Delete, Qt::Key_5} << "5";
    QTest::newRow("numeric keypad types") << QList<int>{-5, Qt::Key_2, -1, -10} << "5210";
    QTest::newRow("numeric keypad, a fifth digit is ignored") << QList<int>{-1, -2, -3, -4, -9} << "1234";
    // Backspace removes one digit, whereas Delete clears the whole display.
    QTest::newRow("backspace drops the last digit") << QList<int>{Qt::Key_4, Qt::Key_2, Qt::Key_Backspace} << "4";
    QTest::newRow("backspace, then a digit") << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
                                                          Qt::Key_Backspace, Qt::Key_9} << "1239";
    QTest::newRow("backspace on empty") << QList<int>{Qt::Key_Backspace} << "";
    // Only digits are kept: the E key is dropped and the following 1 still shows.
    QTest::newRow("letters ignored") << QList<int>{Qt::Key_E, Qt::Key_1} << "1";
}

void TestMainWindow::typing()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, display);
    for (const int key : keys) {
        // -key % 10 turns -5 into 5 and -10 into 0. KeypadModifier marks the press as coming from
        // the numeric keypad, which must type the same digits as the main row.
        if (key < 0)
            QTest::keyClick(frmMain, Qt::Key(Qt::Key_0 + (-key % 10)), Qt::KeypadModifier);
        else
            QTest::keyClick(frmMain, Qt::Key(key));
    }
    QCOMPARE(frmMain->txtE->Caption(), display);
}

void TestMainWindow::keypadButtonsTypeLikeDeviceKeys()
{
    // FreeButton1..9 are 1..9, FreeButton10 is 0, FreeButton11 is DEL.
    for (int number : {1, 10, 5})
        QTest::mouseClick(frmMain->FreeButton(number), Qt::LeftButton);
    QCOMPARE(frmMain->txtE->Caption(), QString("105"));
    QTest::mouseClick(frmMain->FreeButton(11), Qt::LeftButton);
    QCOMPARE(frmMain->txtE->Caption(), QString());
    // Nine button clicks still give four digits, so the on-screen keypad shares the device keys'
    // limit.
    for (int number = 1; number <= 9; ++number)
        QTest::mouseClick(frmMain->FreeButton(number), Qt::LeftButton);
    QCOMPARE(frmMain->txtE->Caption(), QString("1234"));
    // A press of the device key auto-repeats like any other key-down.
    QTest::keyClick(frmMain, Qt::Key_Delete);
    // Six Press events with no Release act as a held key. After Delete empties 1234, the display
    // stops at four 7s.
    for (int i = 0; i < 6; ++i)
        QTest::sendKeyEvent(QTest::KeyAction::Press, frmMain, Qt::Key_7, '7', Qt::NoModifier);
    QCOMPARE(frmMain->txtE->Caption(), QString("7777"));
}

void TestMainWindow::lookupShowsEntryThenDescription()
{
    QStringList detail;
    QString description;
    bool focusBackOnComments = false;
    // The nested handlers follow the user's path. The detail window opens, "Ещё..." shows the
    // description and Return there closes it. Focus must then come back to the comments view
    // within 2 seconds, and a final Return closes the detail window.
    WhenModal(frmData, [&] {
        QVERIFY(frmMain->Sqlite3Dataset1->Active());
        detail << frmData->DBText1->Caption() << frmData->DBText2->Caption() << frmData->DBText3->Caption()
               << frmData->DBMemo1->toPlainText();
        WhenModal(frmMore, [&] {
            description = frmMore->DBMemo1->toPlainText();
            QTest::keyClick(frmMore->DBMemo1, Qt::Key_Return);
        });
        TriggerMenuItem(frmData, "Ещё...");
        QVERIFY(!frmMore->isVisible());
        focusBackOnComments = QTest::qWaitFor([] { return frmData->DBMemo1->hasFocus(); }, 2000);
        // Falls back to the comments view when no widget has focus, so the Return is still
        // delivered and the focus result is judged after the lookup.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frmData->DBMemo1, Qt::Key_Return);
    });
    // Buttons 1, 10, 10 type 100, and button 12 is the OK key that starts the lookup.
    for (int number : {1, 10, 10})
        QTest::mouseClick(frmMain->FreeButton(number), Qt::LeftButton);
    QTest::mouseClick(frmMain->FreeButton(12), Qt::LeftButton);

    QCOMPARE(detail, QStringList({"E100", "Куркумин", "ЕС и США", "Краситель (жёлто-оранжевый)"}));
    QCOMPARE(description, QString("Описание куркумина"));
    QVERIFY(focusBackOnComments);
    QVERIFY(!frmData->isVisible());
    QCOMPARE(frmMain->txtE->Caption(), QString());
    // Once the detail window closes, the display is cleared and the dataset closed, so the
    // data-bound views checked below read as empty text.
    QVERIFY(!frmMain->Sqlite3Dataset1->Active());
    // Closed dataset, empty views.
    QCOMPARE(frmData->DBText2->Caption(), QString());
    QCOMPARE(frmMore->DBMemo1->toPlainText(), QString());
}

void TestMainWindow::lookupTriggers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("title");
    QTest::newRow("OK key") << "button" << "100" << "Куркумин";
    QTest::newRow("menu OK") << "menu" << "100" << "Куркумин";
    QTest::newRow("device Enter") << "enter" << "100" << "Куркумин";
    QTest::newRow("leading zero kept") << "enter" << "0100" << "С нулём";
    // With an empty display the lookup asks for the bare prefix E.
    QTest::newRow("empty display looks up E") << "button" << "" << "Пустой код";
    // Only a code handed back by the search can hold these; they are bound.
    QTest::newRow("apostrophe looked up literally") << "button" << "1'0" << "С апострофом";
    QTest::newRow("double quote looked up literally") << "enter" << "\"1" << "С кавычкой";
}

void TestMainWindow::lookupTriggers()
{
    QFETCH(QString, trigger);
    QFETCH(QString, display);
    QFETCH(QString, title);
    bool typed = true;
    for (const QChar c : display)
        typed = typed && c.isDigit();
    // Only all-digit values are typed key by key, and an empty value counts as typed with no
    // clicks. Values holding quotes cannot be typed, so they are set on the display directly.
    if (typed) {
        for (const QChar digit : display)
            QTest::keyClick(frmMain, digit.toLatin1());
    } else {
        frmMain->txtE->SetCaption(display);
    }
    QCOMPARE(frmMain->txtE->Caption(), display);

    QString shown;
    WhenModal(frmData, [&] {
        shown = frmData->DBText2->Caption();
        // aOK closes the detail window, so the lookup returns and the captured title can be
        // compared.
        frmData->aOK->Execute();
    });
    // The three triggers are FreeButton 12, the main window's OK menu item and the device Return
    // key. Each must clear the display afterwards.
    if (trigger == "button")
        QTest::mouseClick(frmMain->FreeButton(12), Qt::LeftButton);
    else if (trigger == "menu")
        TriggerMenuItem(frmMain, "OK");
    else
        QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(shown, title);
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

void TestMainWindow::everyViewAfterALookup_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QStringList>("shown"); // detail window's four views, then the description
    // There is no record for E999, so every view, the description included, must be empty.
    QTest::newRow("unknown code, empty views") << "999" << QStringList({"", "", "", "", ""});
    // E200 is stored twice. The lookup shows the first row inserted, and the description window
    // must agree with the detail window.
    QTest::newRow("code on several rows, the first")
        << "200" << QStringList({"E200", "Сорбиновая кислота", "ЕС", "Консервант", "Первое описание"});
}

void TestMainWindow::everyViewAfterALookup()
{
    QFETCH(QString, digits);
    QFETCH(QStringList, shown);
    QStringList views;
    WhenModal(frmData, [&] {
        views << frmData->DBText1->Caption() << frmData->DBText2->Caption() << frmData->DBText3->Caption()
              << frmData->DBMemo1->toPlainText();
        WhenModal(frmMore, [&] {
            views << frmMore->DBMemo1->toPlainText();
            // Both windows are closed with close(), the title-bar path, rather than with their OK
            // actions.
            frmMore->close(); // the title-bar close
        });
        frmData->aMore->Execute();
        frmData->close();
    });
    for (const QChar digit : digits)
        QTest::keyClick(frmMain, digit.toLatin1());
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(views, shown);
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

void TestMainWindow::enterWithModifiersClosesTheWindows()
{
    int moreResult = -1;
    WhenModal(frmData, [&] {
        WhenModal(frmMore, [&] { QTest::keyClick(frmMore->DBMemo1, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier); });
        // ShowModal is called directly here so that its return value can be read. Shift with
        // keypad Enter in the description must end it with mrCancel.
        moreResult = frmMore->ShowModal();
        // Ctrl+Alt+Return on the comments view must close the detail window, and the check after
        // the lookup sees it hidden.
        QTest::keyClick(frmData->DBMemo1, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    });
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(moreResult, mrCancel);
    QVERIFY(!frmData->isVisible());
}

void TestMainWindow::longCommentScrollsAndCannotBeEdited()
{
    bool scrolls = false;
    QString afterTyping;
    WhenModal(frmData, [&] {
        scrolls = frmData->DBMemo1->verticalScrollBar()->maximum() > 0;
        // Typing, Delete and Backspace go straight to the comments view. The text read back must
        // still equal LongComment, which shows that none of them edited it.
        QTest::keyClicks(frmData->DBMemo1, "abc");
        QTest::keyClick(frmData->DBMemo1, Qt::Key_Delete);
        QTest::keyClick(frmData->DBMemo1, Qt::Key_Backspace);
        afterTyping = frmData->DBMemo1->toPlainText();
        QTest::keyClick(frmData->DBMemo1, Qt::Key_Return);
    });
    // Typing 330 opens E330, whose comments are LongComment.
    for (const char key : {'3', '3', '0'})
        QTest::keyClick(frmMain, key);
    QTest::keyClick(frmMain, Qt::Key_Return);
    QVERIFY(scrolls);
    QCOMPARE(afterTyping, LongComment);
}

void TestMainWindow::exitClosesTheMainWindow()
{
    // The spy counts Closed signals, and the menu item must produce exactly one.
    QSignalSpy closed(frmMain, &TForm::Closed);
    TriggerMenuItem(frmMain, "Выход");
    QCOMPARE(closed.count(), 1);
    QVERIFY(!frmMain->isVisible());
}

void TestMainWindow::descriptionOpensAtTheTopEveryTime()
{
    // Read to the end, closed, opened again with "Ещё...": the text starts
    // at the top again, not where the reading stopped.
    QList<int> openedAt;
    QList<int> readTo;
    // The description handler is registered anew before each "Ещё...", so both openings are
    // measured. E331's description of 2000 repeated sentences is long enough for Ctrl+End to move
    // the scroll bar.
    WhenModal(frmData, [&] {
        for (int time = 0; time < 2; ++time) {
            WhenModal(frmMore, [&] {
                QScrollBar *const bar = frmMore->DBMemo1->verticalScrollBar();
                openedAt << bar->value();
                // Ctrl+End goes to the focused widget, so the description view must hold focus
                // when it opens for the bar to move.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
                readTo << bar->value();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            TriggerMenuItem(frmData, "Ещё...");
        }
    });
    // Buttons 3, 3, 1 type 331 and button 12 looks it up.
    for (int number : {3, 3, 1})
        Tap(frmMain->FreeButton(number));
    Tap(frmMain->FreeButton(12));

    // Both openings must start at scroll value 0, while both readings must reach past 0. This
    // shows the position was reset, not that the text was too short to scroll.
    QCOMPARE(openedAt, QList<int>({0, 0}));
    QCOMPARE(readTo.size(), 2);
    QVERIFY2(readTo[0] > 0 && readTo[1] > 0, "the description did not scroll");
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
