#include "ui/DetailWindow.h"

#include "data/DBCtrls.h"
#include "platform/Accessibility.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "ui/MainWindow.h"
#include "ui/DescriptionWindow.h"

#include <QKeySequence>

TfrmData *frmData = nullptr;

namespace {

TLabel *boldLabel(QWidget *parent, const QString &caption)
{
    auto *label = new TLabel(parent, caption);
    label->SetBold(true);
    label->SetAutoSize(true);
    return label;
}

TDBText *dataText(QWidget *parent, const QString &field, bool wordWrap)
{
    auto *text = new TDBText(parent);
    text->SetFontColor(clBlack);
    text->SetWordWrap(wordWrap);
    text->SetDataField(field);
    return text;
}

} // namespace

TfrmData::TfrmData()
    : TForm({240, 300})
{
    setWindowTitle(QStringLiteral("Описание"));
    SetColor(clMoneyGreen);
    SetPosition(TPosition::poMainFormCenter);
    resize(240, 320);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetFillsScreen(true);

    ActionList1 = new TActionList(this);
    aOK = ActionList1->Add(QStringLiteral("OK"), [this] { aOKExecute(); });
    aMore = ActionList1->Add(QStringLiteral("More..."), [this] { aMoreExecute(); });
    Menu().AddItem(aMore, QStringLiteral("Ещё..."));
    // Escape closes the window as Enter does.
    AddShortCut(QKeySequence(Qt::Key_Escape), [this] { aOK->Execute(); });

    Panel2 = new TPanel(ClientArea(), {240, 300}, TBevelCut::bvRaised);
    Panel2->SetColor(clGreen);
    Place(Panel2, TAlign::alClient, {0, 0, 240, 300});

    TAlignLayout *const layout = Panel2->Layout();
    Label1 = boldLabel(Panel2, QStringLiteral("Код:"));
    layout->Place(Label1, TAlign::alNone, {8, 8, 27, 14});
    DBText1 = dataText(Panel2, QStringLiteral("code"), false);
    layout->Place(DBText1, TAlign::alNone, {48, 8, 39, 16});
    Label3 = boldLabel(Panel2, QStringLiteral("Статус:"));
    layout->Place(Label3, TAlign::alNone, {96, 8, 45, 14});
    DBText3 = dataText(Panel2, QStringLiteral("status"), false);
    layout->Place(DBText3, TAlign::alNone, {151, 8, 87, 16});
    Label2 = boldLabel(Panel2, QStringLiteral("Название: "));
    layout->Place(Label2, TAlign::alNone, {8, 32, 62, 14});
    DBText2 = dataText(Panel2, QStringLiteral("title"), true);
    layout->Place(DBText2, TAlign::alNone, {8, 56, 240, 38});
    // Designed 240 wide at x 8, the name would run 8 px past the window on a
    // 240-pixel screen and lose the end of its lines there.
    layout->KeepInside(DBText2);
    Label4 = boldLabel(Panel2, QStringLiteral("Комментарии:"));
    layout->Place(Label4, TAlign::alNone, {8, 104, 81, 14});

    DBMemo1 = new TDBMemo(Panel2);
    DBMemo1->SetColor(clSilver);
    DBMemo1->SetDataField(QStringLiteral("comments"));
    DBMemo1->OnKeyDown = [this](QObject *sender, Word &key, TShiftState shift) {
        DBMemo1KeyDown(sender, key, shift);
    };
    layout->Place(DBMemo1, TAlign::alNone, {2, 128, 237, 168}, akLeft | akTop | akRight | akBottom);

    // The views show the main window's entry dataset; the main window is
    // always created first.
    if (frmMain) {
        for (TDBText *view : {DBText1, DBText2, DBText3})
            view->SetDataSource(frmMain->Datasource1);
        DBMemo1->SetDataSource(frmMain->Datasource1);
    }

    // What a screen reader says: each field by its name, then its text; each
    // caption labels its field.
    DBText1->setAccessibleName(QStringLiteral("Код"));
    DBText3->setAccessibleName(QStringLiteral("Статус"));
    DBText2->setAccessibleName(QStringLiteral("Название"));
    DBMemo1->setAccessibleName(QStringLiteral("Комментарии"));
    Label1->setBuddy(DBText1);
    Label2->setBuddy(DBText2);
    Label3->setBuddy(DBText3);
    Label4->setBuddy(DBMemo1);
}

void TfrmData::FormShow()
{
    // Read when the window appears, before the comments that have the
    // focus: the code, the name and the status, in that order.
    DescribeWindowBy(this, {DBText1, DBText2, DBText3});
    DBMemo1->setFocus();
}

void TfrmData::DBMemo1KeyDown(QObject *, Word &Key, TShiftState)
{
    if (Key == VK_RETURN)
        aOK->Execute();
}

void TfrmData::aOKExecute()
{
    Close();
}

void TfrmData::aMoreExecute()
{
    if (frmMore->ShowModal() == mrCancel)
        DBMemo1->setFocus();
}
