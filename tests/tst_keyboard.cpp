// The program from the keyboard alone, with keys shaped as X11 delivers
// them: the search opened, run, browsed and chosen from without a tap, and
// every window closed with Escape as its own close does.

#include "support/ProgramTest.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/FreeButton.h"
#include "platform/Grids.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/DetailWindow.h"
#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(DeviceKey)

namespace {

// xkb keycodes and keysyms of a PC keyboard.
const DeviceKey Escape{Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, QStringLiteral("\x1b")};
const DeviceKey Enter{Qt::Key_Return, Qt::NoModifier, 36, 0xff0d, QStringLiteral("\r")};
const DeviceKey KeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, 104, 0xff8d, QStringLiteral("\r")};
const DeviceKey Space{Qt::Key_Space, Qt::NoModifier, 65, 0x20, QStringLiteral(" ")};
const DeviceKey Tab{Qt::Key_Tab, Qt::NoModifier, 23, 0xff09, QStringLiteral("\t")};
const DeviceKey ShiftTab{Qt::Key_Backtab, Qt::ShiftModifier, 23, 0xfe20, QString()};
const DeviceKey SelectAll{Qt::Key_A, Qt::ControlModifier, 38, 0x61, QStringLiteral("\x01")};
const DeviceKey Up{Qt::Key_Up, Qt::NoModifier, 111, 0xff52, QString()};
const DeviceKey Down{Qt::Key_Down, Qt::NoModifier, 116, 0xff54, QString()};
const DeviceKey PageUp{Qt::Key_PageUp, Qt::NoModifier, 112, 0xff55, QString()};
const DeviceKey PageDown{Qt::Key_PageDown, Qt::NoModifier, 117, 0xff56, QString()};
const DeviceKey Home{Qt::Key_Home, Qt::NoModifier, 110, 0xff50, QString()};
const DeviceKey End{Qt::Key_End, Qt::NoModifier, 115, 0xff57, QString()};
const DeviceKey CtrlF{Qt::Key_F, Qt::ControlModifier, 41, 0x66, QStringLiteral("\x06")};
const DeviceKey F1{Qt::Key_F1, Qt::NoModifier, 67, 0xffbe, QString()};
const DeviceKey F3{Qt::Key_F3, Qt::NoModifier, 69, 0xffc0, QString()};

DeviceKey digitKey(char digit)
{
    const quint32 keycode = digit == '0' ? 19 : 10 + quint32(digit - '1');
    return {Qt::Key_0 + (digit - '0'), Qt::NoModifier, keycode, quint32(digit), QString(QLatin1Char(digit))};
}

// After a modal window closes, the main window gets the keys back once the
// window system has made it active again.
void keysBackOnMain()
{
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

void pressKeys(const QString &digits)
{
    for (const QChar digit : digits)
        PressDeviceKey(digitKey(digit.toLatin1()));
}

constexpr int Acids = 60;

} // namespace

class TestKeyboard : public ProgramTest
{
    Q_OBJECT

public:
    TestKeyboard();

private slots:
    void searchFromTheKeyboardHandsBackWhatATapDoes_data();
    void searchFromTheKeyboardHandsBackWhatATapDoes();
    void escapeKeepsTheSearchWindowsCloseRules();
    void enterInAnEmptyResultChoosesNothing();
    void escapeClosesDetailAndDescriptionAsEnterDoes();
    void aboutOpensWithF1AndClosesLikeItsOk_data();
    void aboutOpensWithF1AndClosesLikeItsOk();
    void readOnlyMemosAskForNoKeyboard();

private:
    // Opens the search with `opener`, searches for the acids with Enter in
    // the text and moves to the grid with Tab; runs `inside` there.
    void inSearchGrid(const DeviceKey &opener, const std::function<void()> &inside);
};

namespace {

// A curcumin to look up, and more acids than the search grid shows at once.
std::vector<FixtureEntry> Entries()
{
    std::vector<FixtureEntry> entries{
        {"E100", "Куркумин", "ЕС и США", "Краситель", "Описание куркумина"},
    };
    for (int i = 0; i < Acids; ++i)
        entries.push_back({QStringLiteral("E%1").arg(500 + i), QStringLiteral("Кислота номер %1").arg(i), "ЕС", "", ""});
    return entries;
}

} // namespace

TestKeyboard::TestKeyboard()
    : ProgramTest(Entries())
{
}

void TestKeyboard::inSearchGrid(const DeviceKey &opener, const std::function<void()> &inside)
{
    bool ran = false;
    WhenModal(frmFind, [&] {
        ran = true;
        // The keys are where they were left: in the text the first time, or
        // on the grid after a choice; back to the text, all of it selected.
        while (QApplication::focusWidget() != frmFind->txtFind && frmFind->isVisible())
            PressDeviceKey(ShiftTab);
        PressDeviceKey(SelectAll);
        TypeText(QStringLiteral("кислота"));
        PressDeviceKey(Enter);
        QVERIFY(frmFind->isVisible());
        QCOMPARE(frmFind->StringGrid1->RowCount(), Acids);
        QCOMPARE(frmFind->StatusBar1->PanelText(), QStringLiteral("Записей: %1").arg(Acids));
        PressDeviceKey(Tab);
        PressDeviceKey(Tab);
        QCOMPARE(QApplication::focusWidget(), frmFind->StringGrid1);
        inside();
    });
    PressDeviceKey(opener);
    QVERIFY(ran);
    QVERIFY(!frmFind->isVisible());
    keysBackOnMain();
}

void TestKeyboard::searchFromTheKeyboardHandsBackWhatATapDoes_data()
{
    QTest::addColumn<DeviceKey>("opener");
    QTest::addColumn<QList<DeviceKey>>("moves");
    QTest::addColumn<DeviceKey>("chooser");
    QTest::addColumn<int>("row"); // -1: a page down, as many rows as fit

    QTest::newRow("Ctrl+F, Down x3, Enter") << CtrlF << QList<DeviceKey>{Down, Down, Down} << Enter << 3;
    QTest::newRow("F3, Down x2, Up, Space") << F3 << QList<DeviceKey>{Down, Down, Up} << Space << 1;
    QTest::newRow("Ctrl+F, End, keypad Enter") << CtrlF << QList<DeviceKey>{End} << KeypadEnter << Acids - 1;
    QTest::newRow("F3, End, Home, Enter: the first row") << F3 << QList<DeviceKey>{End, Home} << Enter << 0;
    QTest::newRow("Ctrl+F, Page Down x2, Page Up, Enter")
        << CtrlF << QList<DeviceKey>{PageDown, PageDown, PageUp} << Enter << -1;
    QTest::newRow("F3, Enter at once: the first row") << F3 << QList<DeviceKey>{} << Enter << 0;
}

void TestKeyboard::searchFromTheKeyboardHandsBackWhatATapDoes()
{
    QFETCH(DeviceKey, opener);
    QFETCH(QList<DeviceKey>, moves);
    QFETCH(DeviceKey, chooser);
    QFETCH(int, row);

    int current = -1;
    QString cell;
    inSearchGrid(opener, [&] {
        TStringGrid *const grid = frmFind->StringGrid1;
        for (const DeviceKey &move : moves) {
            PressDeviceKey(move);
            // Moving chooses nothing: the window stays, nothing handed back.
            QVERIFY(frmFind->isVisible());
            QCOMPARE(frmFind->SelectedCode, QString());
        }
        current = grid->Row();
        cell = grid->Cells(0, current);
        // The current row is in sight, where a tap could reach it.
        QVERIFY(current >= grid->TopRow());
        QVERIFY(grid->CellRect(0, current).bottom() < grid->viewport()->height());
        PressDeviceKey(chooser);
    });
    if (row < 0)
        QVERIFY2(current > 1 && current < Acids - 1, qPrintable(QString::number(current)));
    else
        QCOMPARE(current, row);
    const QString byKeys = frmMain->txtE->Caption();
    QCOMPARE(byKeys, HandedBackCode(cell));
    QCOMPARE(frmFind->SelectedCode, byKeys);

    // A tap on the same row hands back the same code.
    keysBackOnMain();
    PressDeviceKey({Qt::Key_Delete, Qt::NoModifier, 119, 0xffff, QString()});
    WhenModal(frmFind, [&] {
        TStringGrid *const grid = frmFind->StringGrid1;
        grid->SetTopRow(current);
        Tap(grid->viewport(), grid->CellRect(1, current).center());
    });
    Tap(frmMain->FreeButton(13));
    QVERIFY(!frmFind->isVisible());
    QCOMPARE(frmMain->txtE->Caption(), byKeys);
}

void TestKeyboard::escapeKeepsTheSearchWindowsCloseRules()
{
    // Before any choice, Escape brings back the empty code, as the
    // title-bar control does: the typed digits go.
    pressKeys("12");
    WhenModal(frmFind, [] { PressDeviceKey(Escape); });
    PressDeviceKey(F3);
    QVERIFY(!frmFind->isVisible());
    QCOMPARE(frmMain->txtE->Caption(), QString());
    keysBackOnMain();

    // After a choice, Escape, even with rows moved over, brings it back.
    inSearchGrid(CtrlF, [] {
        PressDeviceKey(Down);
        PressDeviceKey(Down);
        PressDeviceKey(Enter);
    });
    QCOMPARE(frmMain->txtE->Caption(), QString("502"));
    pressKeys("9");
    inSearchGrid(F3, [] {
        PressDeviceKey(End);
        PressDeviceKey(Escape);
    });
    QCOMPARE(frmFind->SelectedCode, QString("502"));
    QCOMPARE(frmMain->txtE->Caption(), QString("502"));
    QVERIFY(!frmFind->Sqlite3Dataset1->Active());

    // Escape from the text does the same.
    WhenModal(frmFind, [] {
        PressDeviceKey(ShiftTab);
        PressDeviceKey(ShiftTab);
        QCOMPARE(QApplication::focusWidget(), frmFind->txtFind);
        PressDeviceKey(Escape);
    });
    PressDeviceKey(CtrlF);
    QCOMPARE(frmMain->txtE->Caption(), QString("502"));
}

void TestKeyboard::enterInAnEmptyResultChoosesNothing()
{
    bool stayed = false;
    WhenModal(frmFind, [&] {
        TypeText(QStringLiteral("нет такого"));
        PressDeviceKey(Enter);
        QCOMPARE(frmFind->StringGrid1->RowCount(), 0);
        PressDeviceKey(Tab);
        PressDeviceKey(Tab);
        QCOMPARE(QApplication::focusWidget(), frmFind->StringGrid1);
        PressDeviceKey(Enter);
        PressDeviceKey(Space);
        stayed = frmFind->isVisible();
        PressDeviceKey(Escape);
    });
    PressDeviceKey(CtrlF);
    QVERIFY(stayed);
    QVERIFY(!frmFind->isVisible());
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

void TestKeyboard::escapeClosesDetailAndDescriptionAsEnterDoes()
{
    bool descriptionShown = false;
    bool focusBack = false;
    WhenModal(frmData, [&] {
        QCOMPARE(frmData->DBText1->Caption(), QString("E100"));
        WhenModal(frmMore, [&] {
            descriptionShown = frmMore->DBMemo1->toPlainText() == "Описание куркумина";
            PressDeviceKey(Escape);
        });
        QMenuBar *const bar = frmData->menuBar();
        Tap(bar, bar->actionGeometry(bar->actions().constFirst()).center()); // "Ещё..."
        QVERIFY(!frmMore->isVisible());
        QVERIFY(frmData->isVisible());
        // As after its own close: the keys are back on the comments.
        focusBack = QTest::qWaitFor([] { return QApplication::focusWidget() == frmData->DBMemo1; }, 2000);
        PressDeviceKey(Escape);
    });
    pressKeys("100");
    PressDeviceKey(Enter);
    QVERIFY(descriptionShown);
    QVERIFY(focusBack);
    QVERIFY(!frmData->isVisible());
    // The lookup went on as after Enter: the display emptied, the entry closed.
    QCOMPARE(frmMain->txtE->Caption(), QString());
    QVERIFY(!frmMain->Sqlite3Dataset1->Active());
}

void TestKeyboard::aboutOpensWithF1AndClosesLikeItsOk_data()
{
    QTest::addColumn<DeviceKey>("closer");
    QTest::newRow("Escape") << Escape;
    QTest::newRow("Enter") << Enter;
    QTest::newRow("keypad Enter") << KeypadEnter;
}

void TestKeyboard::aboutOpensWithF1AndClosesLikeItsOk()
{
    QFETCH(DeviceKey, closer);
    bool versionShown = false;
    bool closed = false;
    WhenModal(frmAbout, [&] {
        versionShown = frmMain->Sqlite3Dataset2->Active() && frmAbout->DBText1->Caption() == "1.0";
        PressDeviceKey(closer);
        closed = !frmAbout->isVisible();
    });
    pressKeys("7");
    PressDeviceKey(F1);
    QVERIFY(versionShown);
    QVERIFY(closed);
    keysBackOnMain();
    QVERIFY(!frmMain->Sqlite3Dataset2->Active());
    // The keys are the main window's again, and the display as it was.
    QCOMPARE(frmMain->txtE->Caption(), QString("7"));
    pressKeys("8");
    QCOMPARE(frmMain->txtE->Caption(), QString("78"));
}

void TestKeyboard::readOnlyMemosAskForNoKeyboard()
{
    // What an input method (an on-screen keyboard among them) asks the
    // focused control before it shows: whether it takes text at all.
    const auto takesText = [] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(QApplication::focusObject(), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    bool searchTextTakes = false;
    WhenModal(frmFind, [&] {
        Tap(frmFind->txtFind);
        searchTextTakes = takesText();
    });
    PressDeviceKey(F3);
    // The probe tells a control that takes text.
    QVERIFY(searchTextTakes);
    keysBackOnMain();

    // Each memo, tapped and typed into: it keeps its text and tells an
    // input method that it takes none.
    QList<bool> memoTakes;
    QStringList typedInto;
    const auto tryMemo = [&](QPlainTextEdit *memo) {
        Tap(memo);
        QCOMPARE(QApplication::focusObject(), memo);
        memoTakes << takesText();
        const QString before = memo->toPlainText();
        TypeText(QStringLiteral("abc"));
        PressDeviceKey({Qt::Key_Backspace, Qt::NoModifier, 22, 0xff08, QStringLiteral("\b")});
        typedInto << (memo->toPlainText() == before ? QStringLiteral("kept") : memo->toPlainText());
    };
    WhenModal(frmData, [&] {
        WhenModal(frmMore, [&] {
            tryMemo(frmMore->DBMemo1);
            PressDeviceKey(Enter);
        });
        tryMemo(frmData->DBMemo1);
        TriggerMenuItem(frmData, "Ещё...");
        QVERIFY(QTest::qWaitForWindowActive(frmData));
        PressDeviceKey(Enter);
    });
    pressKeys("100");
    PressDeviceKey(Enter);
    QCOMPARE(memoTakes, QList<bool>({false, false}));
    QCOMPARE(typedInto, QStringList({"kept", "kept"}));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
