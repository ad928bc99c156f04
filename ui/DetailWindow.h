/*
 * Declares the detail window. It shows the code, name, status and comments of the entry row that
 * the main window's Datasource1 currently holds. Enter in the comments or Escape closes it, and
 * "Ещё..." opens the description window modally.
 */
#pragma once

#include "platform/Forms.h"

class TAction;
class TActionList;
class TDBMemo;
class TDBText;
class TLabel;
class TPanel;

// The detail window: code, name, status and comments of the looked-up entry.
class TfrmData : public TForm
{
public:
    TfrmData();

    TPanel *Panel2;
    TLabel *Label1;
    TLabel *Label2;
    TLabel *Label3;
    TLabel *Label4;
    TDBText *DBText1;
    TDBText *DBText2;
    TDBText *DBText3;
    TDBMemo *DBMemo1;
    TActionList *ActionList1;
    TAction *aOK;
    TAction *aMore;

protected:
    void FormShow() override;

private:
    void DBMemo1KeyDown(QObject *Sender, Word &Key, TShiftState Shift);
    void aOKExecute();
    void aMoreExecute();
};

extern TfrmData *frmData;
