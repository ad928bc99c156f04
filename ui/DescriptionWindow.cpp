#include "ui/DescriptionWindow.h"

#include "data/DBCtrls.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "ui/MainWindow.h"

#include <QScrollBar>

#include <QKeySequence>

TfrmMore *frmMore = nullptr;

TfrmMore::TfrmMore()
    : TForm({320, 240})
{
    setWindowTitle(QStringLiteral("Подробности"));
    SetColor(clMoneyGreen);
    SetFillsScreen(true);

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

void TfrmMore::FormShow()
{
    // Each showing reads from the top, not from where the last one stopped:
    // "Ещё..." on the same entry shows the same text again.
    DBMemo1->moveCursor(QTextCursor::Start);
    DBMemo1->verticalScrollBar()->setValue(0);
    DBMemo1->horizontalScrollBar()->setValue(0);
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
