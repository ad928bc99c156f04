#pragma once

#include "platform/Forms.h"

class TAction;
class TActionList;
class TDBMemo;
class TPanel;

// The description window: the long description of the entry the detail
// window shows.
class TfrmMore : public TForm
{
public:
    TfrmMore();

    TPanel *Panel2;
    TDBMemo *DBMemo1;
    TActionList *ActionList1;
    TAction *aOK;

protected:
    void FormShow() override;

private:
    void DBMemo1KeyDown(QObject *Sender, Word &Key, TShiftState Shift);
    void aOKExecute();
};

extern TfrmMore *frmMore;
