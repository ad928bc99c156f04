#pragma once

#include "platform/Forms.h"
#include "platform/Grids.h"

#include <QString>
#include <QStringList>

class TAction;
class TActionList;
class TComboBox;
class TDatasource;
class TEdit;
class TFreeButton;
class TLabel;
class TPanel;
class TSqlite3Dataset;
class TStatusBar;

// The search statement and its parameters for a part of a name and the
// chosen item of the status list (item 0, "Все", sets no condition). Every
// user value is bound; none is spliced into the statement.
struct TSearchStatement
{
    QString SQL;
    QStringList ParamValues;
};
// Besides the names, a text shaped like a code (an optional E, digits, then
// letters or a roman numeral, as in "160c", "Е160С", "e472e", "E160a(ii)")
// finds the codes it begins, whichever of the look-alike Latin and Cyrillic
// letters either was written with.
TSearchStatement SearchStatement(const QString &text, int statusIndex, const QString &statusText);

// The start of a code that a search text stands for, folded as codes are
// compared (capitals, Cyrillic look-alikes as their Latin letters, the E
// put first when missing), or a null string when the text is not shaped
// like a code.
QString CodePrefixOf(const QString &text);

// The code handed back to the main window for a stored code: blanks and
// control characters trimmed, then the leading letter E dropped.
QString HandedBackCode(const QString &storedCode);

// The search window: a part of a name, a status filter, and the matches.
class TfrmFind : public TForm
{
public:
    TfrmFind();

    TPanel *Panel1;
    TPanel *Panel3;
    TLabel *Label1;
    TEdit *txtFind;
    TLabel *Label2;
    TComboBox *boxStatus;
    TPanel *Panel4;
    TFreeButton *FreeButton1;
    TPanel *Panel2;
    TStringGrid *StringGrid1;
    TStatusBar *StatusBar1;
    TActionList *ActionList1;
    TAction *aOK;
    TSqlite3Dataset *Sqlite3Dataset1;
    TDatasource *Datasource1;

    static constexpr int DesignedWidth = 240;
    static constexpr int DesignedHeight = 320;

    // The code of the row chosen last, without its first letter.
    QString SelectedCode;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void aOKExecute();
    void StringGrid1Click(QObject *Sender);
    void StringGrid1DrawCell(QObject *Sender, int aCol, int aRow, const QRect &aRect, TGridDrawState aState);
    void StringGrid1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
};

extern TfrmFind *frmFind;
