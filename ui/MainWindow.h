#pragma once

#include "platform/Forms.h"

#include <array>

class TAction;
class TActionList;
class TDatasource;
class TFreeButton;
class TImage;
class TLabel;
class TPanel;
class TSqlite3Dataset;

// The display after a digit key: the digit is appended while the display
// holds fewer than four bytes; a fifth digit is ignored.
QString DisplayWithDigit(const QString &display, QChar digit);

// The display after Backspace: without its last character.
QString DisplayWithoutLast(const QString &display);

// The statement the lookup runs for the code bound as its one parameter.
inline constexpr char LookupStatement[] = "select * from etable where code = ?";

// The main window: the display, the keypad, the search button and the menu.
class TfrmMain : public TForm
{
public:
    TfrmMain();

    TPanel *Panel1;
    TImage *Image1;
    TLabel *txtE;
    TPanel *Panel2;
    // FreeButton1 .. FreeButton12 are the keypad, 1-9, 0, DEL, OK;
    // FreeButton13 is the search bar above it.
    std::array<TFreeButton *, 13> FreeButtons{};
    TFreeButton *FreeButton(int number) const { return FreeButtons.at(size_t(number - 1)); }

    TActionList *ActionList1;
    std::array<TAction *, 10> aButton{}; // aButton0 .. aButton9
    TAction *aButtonDEL;
    TAction *aButtonBS; // Backspace: the last digit only
    TAction *aOK;
    TAction *aFind;
    TAction *aAbout;
    TAction *aExit;

    TSqlite3Dataset *Sqlite3Dataset1; // entries
    TDatasource *Datasource1;
    TSqlite3Dataset *Sqlite3Dataset2; // database version
    TDatasource *Datasource2;

protected:
    void FormCreate() override;
    void FormKeyDown(Word &Key, TShiftState Shift) override;

private:
    void aButtonExecute(QChar digit);
    void aButtonDELExecute();
    void aButtonBSExecute();
    void aOKExecute();
    void aAboutExecute();
    void aFindExecute();
    void aExitExecute();
};

extern TfrmMain *frmMain;
