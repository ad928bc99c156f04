#include "ui/DescriptionWindow.h"

#include "data/DBCtrls.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "ui/MainWindow.h"
#include "ui/SharedState.h"

#include <QKeySequence>

TfrmMore *frmMore = nullptr;

TfrmMore::TfrmMore()
    : TForm({320, 240})
{
    setWindowTitle(QStringLiteral("Подробности"));
    SetColor(clMoneyGreen);

    ActionList1 = new TActionList(this);
    aOK = ActionList1->Add(QStringLiteral("OK"), [this] { aOKExecute(); });
    // Escape closes the window as Enter does.
    AddShortCut(QKeySequence(Qt::Key_Escape), [this] { aOK->Execute(); });

    Panel2 = new TPanel(ClientArea(), {320, 240}, TBevelCut::bvRaised);
    Panel2->SetColor(clMoneyGreen);
    Place(Panel2, TAlign::alClient, {0, 0, 320, 240});

    DBMemo1 = new TDBMemo(Panel2);
    DBMemo1->SetColor(clSilver);
    DBMemo1->SetDataField(QStringLiteral("descr"));
    DBMemo1->OnKeyDown = [this](QObject *sender, Word &key, TShiftState shift) {
        DBMemo1KeyDown(sender, key, shift);
    };
    Panel2->Layout()->Place(DBMemo1, TAlign::alClient, {1, 1, 318, 238});
    if (frmMain)
        DBMemo1->SetDataSource(frmMain->Datasource1);

    // What a screen reader says.
    DBMemo1->setAccessibleName(QStringLiteral("Подробное описание"));
}

void TfrmMore::FormCreate()
{
    SetWidth(ScreenWidth);
    SetHeight(ScreenHeight);
}

void TfrmMore::FormShow()
{
    DBMemo1->setFocus();
}

void TfrmMore::DBMemo1KeyDown(QObject *, Word &Key, TShiftState)
{
    if (Key == VK_RETURN)
        aOK->Execute();
}

void TfrmMore::aOKExecute()
{
    Close();
}
