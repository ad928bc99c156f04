#include "ui/SearchWindow.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/DrawText.h"
#include "platform/FreeButton.h"
#include "ui/SharedState.h"

#include <QAbstractItemView>

#include <algorithm>

TfrmFind *frmFind = nullptr;

TSearchStatement SearchStatement(const QString &text, int statusIndex, const QString &statusText)
{
    // Only the two columns the grid shows: the dataset holds the whole
    // result while the grid fills, and with every column a search of
    // everything would hold each entry's long description as well.
    TSearchStatement statement{QStringLiteral("select code, title from etable where upper(title) like upper(?)"),
                               {QLatin1Char('%') + text + QLatin1Char('%')}};
    if (statusIndex > 0) {
        statement.SQL += QStringLiteral(" and status = ?");
        statement.ParamValues << statusText;
    }
    return statement;
}

QString HandedBackCode(const QString &storedCode)
{
    qsizetype first = 0;
    qsizetype last = storedCode.size();
    while (first < last && storedCode[first].unicode() <= 32)
        ++first;
    while (last > first && storedCode[last - 1].unicode() <= 32)
        --last;
    // The first character, not the first byte: a code typed with a Cyrillic
    // "Е" must not hand back half a character.
    if (last - first <= 1)
        return {};
    const qsizetype skip = storedCode[first].isHighSurrogate() && last - first > 1 ? 2 : 1;
    return storedCode.mid(first + skip, last - first - skip);
}

TfrmFind::TfrmFind()
    : TForm({DesignedWidth, DesignedHeight})
{
    setWindowTitle(QStringLiteral("Поиск в наименовании"));
    resize(DesignedWidth, DesignedHeight);
    SetBorderStyle(TFormBorderStyle::bsSingle);

    ActionList1 = new TActionList(this);
    aOK = ActionList1->Add(QStringLiteral("aOK"), [this] { aOKExecute(); });

    Panel1 = new TPanel(ClientArea(), {240, 80});
    Place(Panel1, TAlign::alTop, {0, 0, 240, 80});

    Panel3 = new TPanel(Panel1, {160, 80});
    Panel3->SetColor(clGreen);
    Panel1->Layout()->Place(Panel3, TAlign::alLeft, {0, 0, 160, 80});
    Label1 = new TLabel(Panel3, QStringLiteral("Что искать будем: "));
    Label1->SetBold(true);
    Label1->SetFontColor(clBlack);
    Label1->SetFontHeight(16);
    Panel3->Layout()->Place(Label1, TAlign::alTop, {0, 0, 160, 16});
    Label1->SetOptimalFill(true);
    txtFind = new TEdit(Panel3);
    txtFind->setFrame(false);
    txtFind->setAlignment(Qt::AlignCenter);
    txtFind->SetColor(clSilver);
    txtFind->SetFontColor(clBlack);
    QFont editFont = txtFind->font();
    editFont.setPixelSize(13);
    txtFind->setFont(editFont);
    Panel3->Layout()->Place(txtFind, TAlign::alTop, {0, 16, 160, 24});
    Label2 = new TLabel(Panel3, QStringLiteral("Статус: "));
    Label2->SetBold(true);
    Label2->SetFontColor(clBlack);
    Label2->SetFontHeight(12);
    Panel3->Layout()->Place(Label2, TAlign::alTop, {0, 40, 160, 15});
    boxStatus = new TComboBox(Panel3);
    boxStatus->SetColor(clSilver);
    boxStatus->addItem(QStringLiteral("Все"));
    boxStatus->setCurrentIndex(0);
    // A drop-down list keeps the height of its design while it fills the
    // rest of the strip, which shows green below it.
    boxStatus->setFixedHeight(21);
    Panel3->Layout()->Place(boxStatus, TAlign::alClient, {0, 55, 160, 21});

    Panel4 = new TPanel(Panel1, {80, 80});
    Panel1->Layout()->Place(Panel4, TAlign::alClient, {160, 0, 80, 80});
    FreeButton1 = new TFreeButton(Panel4);
    FreeButton1->SetCaption(QStringLiteral("OK"));
    FreeButton1->SetCaptionFont(QStringLiteral("Verdana"), true, clWhite, 24);
    FreeButton1->SetCustomColor(ccBottleGreen);
    FreeButton1->SetBackColor(clGreen);
    FreeButton1->SetDrawLight(false);
    FreeButton1->SetDrawDropShadow(true);
    FreeButton1->SetAction(aOK);
    Panel4->Layout()->Place(FreeButton1, TAlign::alClient, {0, 0, 80, 80});

    Panel2 = new TPanel(ClientArea(), {240, 240});
    Place(Panel2, TAlign::alClient, {0, 80, 240, 240});
    StatusBar1 = new TStatusBar(Panel2);
    StatusBar1->SetColor(clSilver);
    Panel2->Layout()->Place(StatusBar1, TAlign::alBottom, {0, 217, 240, 23});

    StringGrid1 = new TStringGrid(Panel2);
    StringGrid1->setFrameStyle(QFrame::NoFrame);
    StringGrid1->SetColor(clGray);
    QPalette gridPalette = StringGrid1->palette();
    gridPalette.setColor(QPalette::Text, clBlack);
    StringGrid1->setPalette(gridPalette);
    TGridColumn &codeColumn = StringGrid1->Columns().Add();
    codeColumn.Color = clRed;
    codeColumn.Font.setBold(true);
    codeColumn.Font.Color = clBlack;
    codeColumn.Title.Caption = QStringLiteral("Код");
    TGridColumn &titleColumn = StringGrid1->Columns().Add();
    titleColumn.SizePriority = 2;
    titleColumn.Title.Caption = QStringLiteral("Название");
    StringGrid1->SetAutoFillColumns(true);
    StringGrid1->OnClick = [this](QObject *sender) { StringGrid1Click(sender); };
    StringGrid1->OnDrawCell = [this](QObject *sender, int col, int row, const QRect &rect, TGridDrawState state) {
        StringGrid1DrawCell(sender, col, row, rect, state);
    };
    StringGrid1->OnMouseDown = [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y) { StringGrid1MouseDown(sender, button, shift, x, y); };
    Panel2->Layout()->Place(StringGrid1, TAlign::alClient, {0, 0, 240, 217});

    setTabOrder(txtFind, boxStatus);
    setTabOrder(boxStatus, StringGrid1);

    Sqlite3Dataset1 = new TSqlite3Dataset(this, QStringLiteral("Sqlite3Dataset1"));
    Sqlite3Dataset1->SetSQL(QStringLiteral("Select * from etable;"));
    Sqlite3Dataset1->SetTableName(QStringLiteral("etable"));
    Datasource1 = new TDatasource(this, QStringLiteral("Datasource1"));
    Datasource1->SetDataSet(Sqlite3Dataset1);

    // What a screen reader says. On Linux Qt names a drop-down list by its
    // chosen item and reads its label through the buddy relation. The OK
    // button reads as captioned; its description says what it does.
    Label1->setBuddy(txtFind);
    Label2->setBuddy(boxStatus);
    txtFind->setAccessibleName(QStringLiteral("Часть названия"));
    txtFind->setAccessibleDescription(QStringLiteral("Ищется в названиях добавок так, как набрана"));
    boxStatus->setAccessibleName(QStringLiteral("Статус"));
    boxStatus->setAccessibleDescription(QStringLiteral("Только добавки с этим статусом, или все"));
    boxStatus->view()->setAccessibleName(QStringLiteral("Статусы"));
    FreeButton1->setAccessibleDescription(QStringLiteral("Ищет добавки по части названия и статусу"));
    StringGrid1->setAccessibleName(QStringLiteral("Найденные добавки"));
    StringGrid1->setAccessibleDescription(
        QStringLiteral("Код и название каждой добавки; нажатие на строку возвращает её код на клавиатуру"));
    StatusBar1->setAccessibleName(QStringLiteral("Итог поиска"));
}

void TfrmFind::FormCreate()
{
    // The designed 240 x 320 wherever the screen holds it; on a smaller one
    // (a 320 x 240 landscape screen) the window fits the screen, so that
    // the record count at its foot stays in sight.
    SetWidth(std::min(DesignedWidth, ScreenWidth));
    SetHeight(std::min(DesignedHeight, ScreenHeight));
    Sqlite3Dataset1->SetFileName(DBFileName);
    SelectedCode.clear();
    if (Sqlite3Dataset1->Active())
        Sqlite3Dataset1->Close();
    Sqlite3Dataset1->SetSQL(QStringLiteral("select distinct status from etable"));
    Sqlite3Dataset1->SetParamValues({});
    Sqlite3Dataset1->Open();
    while (!Sqlite3Dataset1->EndOfRows()) {
        boxStatus->addItem(Sqlite3Dataset1->FieldText(QStringLiteral("status")));
        Sqlite3Dataset1->NextRow();
    }
    Sqlite3Dataset1->Close();
}

void TfrmFind::FormClose()
{
    Sqlite3Dataset1->Close();
}

void TfrmFind::aOKExecute()
{
    if (Sqlite3Dataset1->Active())
        Sqlite3Dataset1->Close();
    const TSearchStatement statement = SearchStatement(txtFind->text(), boxStatus->currentIndex(),
                                                       boxStatus->currentText());
    Sqlite3Dataset1->SetSQL(statement.SQL);
    Sqlite3Dataset1->SetParamValues(statement.ParamValues);
    Sqlite3Dataset1->Open();

    StringGrid1->Clean();
    StringGrid1->SetRowCount(0);
    StringGrid1->SetColCount(0);
    int count = 0;
    while (!Sqlite3Dataset1->EndOfRows()) {
        StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
        const int row = StringGrid1->RowCount() - 1;
        StringGrid1->SetCells(0, row, Sqlite3Dataset1->FieldText(QStringLiteral("code")));
        StringGrid1->SetCells(1, row, Sqlite3Dataset1->FieldText(QStringLiteral("title")));
        Sqlite3Dataset1->NextRow();
        ++count;
    }
    Sqlite3Dataset1->Close();
    StatusBar1->SetPanelText(QStringLiteral("Записей: ") + QString::number(count));
}

void TfrmFind::StringGrid1DrawCell(QObject *, int aCol, int aRow, const QRect &aRect, TGridDrawState)
{
    if (aCol != 1)
        return;
    TCanvas *const canvas = StringGrid1->Canvas();
    canvas->FillRect(aRect);
    QRect textRect = aRect;
    const int height = DrawText(canvas->Painter(), StringGrid1->Cells(aCol, aRow), textRect,
                                DT_WORDBREAK | DT_EXPANDTABS);
    if (height > StringGrid1->DefaultRowHeight())
        StringGrid1->SetRowHeights(aRow, height + 2);
}

void TfrmFind::StringGrid1Click(QObject *)
{
    const QString code = StringGrid1->Cells(0, StringGrid1->Row());
    SelectedCode = HandedBackCode(code);
    Close();
}

void TfrmFind::StringGrid1MouseDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // A tap that cannot choose a row (an empty grid) just closes the window,
    // keeping the code chosen before.
    try {
        int column = -1;
        int row = -1;
        StringGrid1->MouseToCell(X, Y, column, row);
        StringGrid1->SetRow(row);
        StringGrid1Click(Sender);
    } catch (const std::exception &) {
        Close();
    }
}
