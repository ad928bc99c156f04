#include "ui/SearchWindow.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/DrawText.h"
#include "platform/FreeButton.h"
#include "platform/Guard.h"
#include "ui/SharedState.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

TfrmFind *frmFind = nullptr;

namespace {

// Cyrillic capitals that look like Latin ones: a label's "E160c" may be typed
// on a Russian layout, and a code may have been stored with either.
constexpr std::array<std::pair<char16_t, char16_t>, 13> LookAlikes{{
    {u'А', u'A'}, {u'В', u'B'}, {u'С', u'C'}, {u'Е', u'E'}, {u'Н', u'H'}, {u'І', u'I'}, {u'К', u'K'},
    {u'М', u'M'}, {u'О', u'O'}, {u'Р', u'P'}, {u'Т', u'T'}, {u'Х', u'X'}, {u'У', u'Y'},
}};

// A stored code as CodePrefixOf folds a typed one; the database's upper()
// folds Cyrillic as well (data/SqliteUpper), so only capitals remain to map.
QString foldedCodeColumn()
{
    QString folded = QStringLiteral("upper(trim(code, ' ' || char(9, 10, 11, 12, 13)))");
    for (const auto &[cyrillic, latin] : LookAlikes)
        folded = QStringLiteral("replace(%1, '%2', '%3')").arg(folded, QString(QChar(cyrillic)), QString(QChar(latin)));
    return folded;
}

} // namespace

QString CodePrefixOf(const QString &text)
{
    QString folded = text.trimmed().toUpper();
    for (QChar &c : folded) {
        for (const auto &[cyrillic, latin] : LookAlikes) {
            if (c == QChar(cyrillic))
                c = QChar(latin);
        }
    }
    // Letters after the digits, or a roman numeral in brackets, still open
    // while it is being typed: "E160a(i" already finds "E160a(ii)".
    static const QRegularExpression shape(QStringLiteral("^E?[0-9]+[A-Z]{0,3}(\\([IVX]*\\)?)?$"));
    if (!shape.match(folded).hasMatch())
        return {};
    return folded.startsWith(QLatin1Char('E')) ? folded : QLatin1Char('E') + folded;
}

TSearchStatement SearchStatement(const QString &text, int statusIndex, const QString &statusText)
{
    // Only the two columns the grid shows: the dataset holds the whole
    // result while the grid fills, and with every column a search of
    // everything would hold each entry's long description as well.
    TSearchStatement statement{QStringLiteral("select code, title from etable where upper(title) like upper(?)"),
                               {QLatin1Char('%') + text + QLatin1Char('%')}};
    const QString codePrefix = CodePrefixOf(text);
    if (!codePrefix.isNull()) {
        // The shape admits no LIKE wildcard, so the prefix matches itself.
        static const QString byCode = foldedCodeColumn() + QStringLiteral(" like ?");
        statement.SQL = QStringLiteral("select code, title from etable where (upper(title) like upper(?) or %1)")
                            .arg(byCode);
        statement.ParamValues << codePrefix + QLatin1Char('%');
    }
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
    // A finger scrolls the results; only a tap that does not move chooses.
    StringGrid1->SetKineticScrolling(true);

    // Enter in the text runs the search, as the OK button does; Escape
    // closes the window as its title-bar control does.
    connect(txtFind, &QLineEdit::returnPressed, this, [this] { Guarded([this] { aOK->Execute(); }); });
    AddShortCut(QKeySequence(Qt::Key_Escape), [this] { Close(); });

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
