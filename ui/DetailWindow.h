#pragma once

#include "platform/Forms.h"

#include <QString>

class TAction;
class TActionList;
class TDBMemo;
class TDBText;
class TLabel;
class TPanel;
struct TPathSyntax;

// State every window shares, written once by the main window's creation
// step: the screen size and the full path of the reference database.
extern qint32 ScreenWidth;
extern qint32 ScreenHeight;
extern QString DBFileName;

// The path of "e.db3" in the directory of the executable at exePath, read
// and extended in the given path syntax.
QString DatabaseFileName(const QString &exePath, const TPathSyntax &syntax);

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
    void FormCreate() override;
    void FormShow() override;

private:
    void DBMemo1KeyDown(QObject *Sender, Word &Key, TShiftState Shift);
    void aOKExecute();
    void aMoreExecute();
};

extern TfrmData *frmData;
