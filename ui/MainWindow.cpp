/*
 * Runs the main window, where a code is typed on a keypad or keyboard and then looked up. Digit,
 * DEL and Backspace only rewrite the display text, through DisplayWithDigit and
 * DisplayWithoutLast. OK binds "E" plus that text into LookupStatement and keeps the entry dataset
 * open while the detail window is modal. About opens the version dataset the same way. Search puts
 * the code chosen in the search window back on the display. FormCreate must find the database file
 * before any dataset can open.
 */
#include "ui/MainWindow.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/FreeButton.h"
#include "platform/WinApi.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/SearchWindow.h"
#include "ui/SharedState.h"

#include <QKeySequence>

#include <algorithm>

TfrmMain *frmMain = nullptr;

QString DisplayWithDigit(const QString &display, QChar digit)
{
    // The UTF-8 byte count, not the character count, sets the limit. "123" is 3 bytes, so it
    // becomes "1234". "1234" is 4 bytes and comes back unchanged.
    return display.toUtf8().size() < 4 ? display + digit : display;
}

QString DisplayWithoutLast(const QString &display)
{
    // A whole character, even one outside the BMP in a code handed back.
    const qsizetype drop = display.size() > 1 && display.back().isLowSurrogate()
                                   && display[display.size() - 2].isHighSurrogate()
                               ? 2
                               : 1;
    // The min keeps an empty display empty: drop is 1 but the size is 0, so zero characters are
    // chopped. For "E1" followed by a surrogate pair, drop is 2 and the whole pair goes.
    return display.chopped(std::min(drop, display.size()));
}

namespace {

// The keypad as designed on its 240 x 234 panel: caption and top-left corner
// of FreeButton1 .. FreeButton12, each 80 x 40.
struct KeyDesign
{
    const char *caption;
    int left;
    int top;
};
// The order 1-9, 0, DEL, OK must match keyActions index by index. Rows sit 45 px apart (54, 99,
// 144, 189), and columns start at 1, 80 and 159.
constexpr std::array<KeyDesign, 12> Keypad{{
    {"1", 1, 54}, {"2", 80, 54}, {"3", 159, 54},
    {"4", 1, 99}, {"5", 80, 99}, {"6", 159, 99},
    {"7", 1, 144}, {"8", 80, 144}, {"9", 159, 144},
    {"0", 1, 189}, {"DEL", 80, 189}, {"OK", 159, 189},
}};

// The raised flag gives both the drop shadow and the light; only the search bar is built raised.
TFreeButton *keypadButton(QWidget *parent, const QString &caption, TAction *action, bool raised)
{
    auto *button = new TFreeButton(parent);
    button->SetCaption(caption);
    button->SetCustomColor(ccBottleGreen);
    button->SetBackColor(clGreen);
    button->SetCaptionFont(QStringLiteral("Verdana"), true, clWhite, 24);
    button->SetDrawDropShadow(raised);
    button->SetDrawLight(raised);
    button->SetAction(action);
    return button;
}

} // namespace

TfrmMain::TfrmMain()
    : TForm({240, 300})
{
    setWindowTitle(QStringLiteral("Zolvin"));
    SetColor(clMoneyGreen);
    SetPosition(TPosition::poScreenCenter);
    resize(240, 320);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetFillsScreen(true);
    SetKeysToWindow();

    ActionList1 = new TActionList(this);
    for (int digit = 0; digit <= 9; ++digit) {
        const QChar character(u'0' + digit);
        // Each action captures its own character, and aButton[n] holds digit n. FormKeyDown relies
        // on this when it indexes aButton by key code minus the base code.
        aButton[size_t(digit)] = ActionList1->Add(character, [this, character] { aButtonExecute(character); });
    }
    aButtonDEL = ActionList1->Add(QStringLiteral("DEL"), [this] { aButtonDELExecute(); });
    aButtonBS = ActionList1->Add(QStringLiteral("BS"), [this] { aButtonBSExecute(); });
    aOK = ActionList1->Add(QStringLiteral("OK"), [this] { aOKExecute(); });
    aFind = ActionList1->Add(QStringLiteral("Поиск"), [this] { aFindExecute(); });
    aAbout = ActionList1->Add(QStringLiteral("О программе"), [this] { aAboutExecute(); });
    aExit = ActionList1->Add(QStringLiteral("Выход"), [this] { aExitExecute(); });

    QMenu *const mFile = Menu().AddSubmenu(QStringLiteral("Файл"));
    Menu().AddItem(mFile, aAbout);
    Menu().AddItem(mFile, aExit);
    Menu().AddItem(aOK, QStringLiteral("OK"), true);
    // The keys a desktop user tries for search and help.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)})
        AddShortCut(keys, [this] { aFind->Execute(); });
    AddShortCut(QKeySequence(Qt::Key_F1), [this] { aAbout->Execute(); });

    Panel1 = new TPanel(ClientArea(), {240, 66}, TBevelCut::bvRaised);
    Panel1->SetColor(clGreen);
    Place(Panel1, TAlign::alTop, {0, 0, 240, 66});
    Image1 = new TImage(Panel1);
    Image1->LoadPicture(QStringLiteral(":/images/logo.gif"));
    Panel1->Layout()->Place(Image1, TAlign::alLeft, {1, 1, 64, 64});
    txtE = new TLabel(Panel1);
    txtE->SetColor(clSilver);
    txtE->SetFontColor(clBlack);
    txtE->SetBold(true);
    txtE->SetFontHeight(43);
    txtE->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Panel1->Layout()->Place(txtE, TAlign::alClient, {65, 1, 174, 64});

    Panel2 = new TPanel(ClientArea(), {240, 234}, TBevelCut::bvRaised);
    Panel2->SetColor(clGreen);
    Place(Panel2, TAlign::alClient, {0, 66, 240, 234});

    // FreeButtons[12] is FreeButton13, the search bar. It is placed alTop, so it takes the top 44
    // px of Panel2 above the keypad rows.
    FreeButtons[12] = keypadButton(Panel2, QStringLiteral("Поиск"), aFind, true);
    Panel2->Layout()->Place(FreeButtons[12], TAlign::alTop, {1, 1, 238, 44});

    const std::array<TAction *, 12> keyActions{aButton[1], aButton[2], aButton[3], aButton[4],
                                               aButton[5], aButton[6], aButton[7], aButton[8],
                                               aButton[9], aButton[0], aButtonDEL, aOK};
    for (size_t i = 0; i < Keypad.size(); ++i) {
        FreeButtons[i] = keypadButton(Panel2, QString::fromLatin1(Keypad[i].caption), keyActions[i], false);
        Panel2->Layout()->Place(FreeButtons[i], TAlign::alNone, {Keypad[i].left, Keypad[i].top, 80, 40}, 0);
    }
    // On a screen lower than designed (landscape) the keys' centres move
    // closer than a key is high: the rows would cover one another and the
    // search bar, and a tap on "Поиск" would hit "1".
    Panel2->Layout()->KeepApart({FreeButtons.begin(), FreeButtons.begin() + Keypad.size()});

    // The entry dataset gets its statement in aOKExecute and the version dataset gets its
    // statement in aAboutExecute. Both get their file only in FormCreate.
    Sqlite3Dataset1 = new TSqlite3Dataset(this, QStringLiteral("Sqlite3Dataset1"));
    Sqlite3Dataset1->SetTableName(QStringLiteral("etable"));
    Datasource1 = new TDatasource(this, QStringLiteral("Datasource1"));
    Datasource1->SetDataSet(Sqlite3Dataset1);
    Sqlite3Dataset2 = new TSqlite3Dataset(this, QStringLiteral("Sqlite3Dataset2"));
    Sqlite3Dataset2->SetTableName(QStringLiteral("version"));
    Datasource2 = new TDatasource(this, QStringLiteral("Datasource2"));
    Datasource2->SetDataSet(Sqlite3Dataset2);

    // What a screen reader says. Every key reads as captioned, as a sighted
    // user sees it; DEL and OK say in their descriptions what they do.
    Image1->setAccessibleName(QStringLiteral("Логотип Zolvin"));
    txtE->setAccessibleName(QStringLiteral("Набранный код"));
    txtE->setAccessibleDescription(QStringLiteral("Цифры Е-кода, не больше четырёх"));
    // FreeButton(n) reads FreeButtons[n - 1], so 11 is DEL, 12 is OK and 13 is the search bar.
    FreeButton(11)->setAccessibleDescription(QStringLiteral("Стирает весь набранный код"));
    FreeButton(12)->setAccessibleDescription(QStringLiteral("Показывает добавку с набранным кодом"));
    FreeButton(13)->setAccessibleDescription(QStringLiteral("Поиск добавок по части названия"));
}

void TfrmMain::FormCreate()
{
    ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    ScreenHeight = GetSystemMetrics(SM_CYSCREEN);

    // Only an existing path that is not a directory is given to the datasets. Otherwise the
    // message is shown and both datasets keep no file name.
    DBFileName = DatabaseFileName(GetModuleFileName(), PlatformPathSyntax());
    const quint32 attributes = GetFileAttributes(DBFileName);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Sqlite3Dataset1->SetFileName(DBFileName);
        Sqlite3Dataset2->SetFileName(DBFileName);
    } else {
        ShowMessage(QStringLiteral("Не найдена база данных"));
    }
}

void TfrmMain::FormKeyDown(Word &Key, TShiftState)
{
    // Codes 48 to 57 are the keys '0' to '9', so subtracting 48 gives the digit and its aButton
    // index. The checks are independent; no key code falls in two ranges.
    if (Key >= 48 && Key <= 57)
        aButton[Key - 48]->Execute();
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9)
        aButton[Key - VK_NUMPAD0]->Execute();
    if (Key == VK_DELETE)
        aButtonDEL->Execute();
    if (Key == VK_BACK)
        aButtonBS->Execute();
    if (Key == VK_RETURN)
        aOK->Execute();
}

void TfrmMain::aButtonExecute(QChar digit)
{
    txtE->SetCaption(DisplayWithDigit(txtE->Caption(), digit));
}

void TfrmMain::aButtonDELExecute()
{
    txtE->SetCaption(QString());
}

void TfrmMain::aButtonBSExecute()
{
    txtE->SetCaption(DisplayWithoutLast(txtE->Caption()));
}

void TfrmMain::aOKExecute()
{
    // The display is bound as a parameter, never spliced into the statement. "160" is looked up as
    // "E160", and an empty display as "E".
    Sqlite3Dataset1->SetSQL(QString::fromLatin1(LookupStatement));
    Sqlite3Dataset1->SetParamValues({QStringLiteral("E") + txtE->Caption()});
    Sqlite3Dataset1->Open();
    // The dataset stays open for the whole modal run so the detail window's views show the found
    // row. Only after it returns is the display cleared and the dataset closed.
    frmData->ShowModal();
    txtE->SetCaption(QString());
    Sqlite3Dataset1->Close();
}

void TfrmMain::aAboutExecute()
{
    // The About window's database version reads this dataset, so it is open only while that window
    // is modal.
    Sqlite3Dataset2->SetSQL(QStringLiteral("Select * from version"));
    Sqlite3Dataset2->Open();
    frmAbout->ShowModal();
    Sqlite3Dataset2->Close();
}

void TfrmMain::aFindExecute()
{
    // The search window's grid-tap path closes it with SelectedCode set to the stored code minus
    // its first character: "E160" comes back as "160". The display is replaced without the
    // four-byte check, so a longer code such as "160a(ii)" stays whole, and DisplayWithDigit then
    // ignores further digits.
    if (frmFind->ShowModal() == mrCancel)
        txtE->SetCaption(frmFind->SelectedCode);
}

void TfrmMain::aExitExecute()
{
    // Closing the main window is the only step this action takes.
    Close();
}
