#include "ui/AboutWindow.h"

#include "data/DBCtrls.h"
#include "platform/Accessibility.h"
#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/Guard.h"
#include "platform/LazGradient.h"
#include "ui/MainWindow.h"

#include <QEvent>

#include <QKeySequence>

#include <algorithm>

TfrmAbout *frmAbout = nullptr;

namespace {

// Both strips share one look: green at the edges, silver in the middle.
TLazGradient *backdrop(QWidget *parent)
{
    auto *gradient = new TLazGradient(parent);
    gradient->SetBeginColor(clGreen);
    gradient->SetEndColor(clSilver);
    gradient->SetOrientation(foLeftToRight);
    gradient->SetRounded(true);
    return gradient;
}

TLabel *boldLabel(QWidget *parent, const QString &caption, bool autoSize = true)
{
    auto *label = new TLabel(parent, caption);
    label->SetBold(true);
    label->SetAutoSize(autoSize);
    return label;
}

TLabel *valueLabel(QWidget *parent, bool autoSize = true)
{
    auto *label = boldLabel(parent, {}, autoSize);
    label->SetFontColor(clBlack);
    return label;
}

// A value reads on from its caption ("Версия базы: 2024.05"), so it starts
// where designed or, when the default font is wider than the designer's,
// right after the caption's trailing space.
QPoint after(const QWidget *caption, QPoint designed)
{
    return {std::max(designed.x(), caption->geometry().right() + 1), designed.y()};
}

} // namespace

TfrmAbout::TfrmAbout()
    : TForm({240, 300})
{
    setWindowTitle(QStringLiteral("О программе"));
    SetColor(clMoneyGreen);
    SetPosition(TPosition::poMainFormCenter);
    resize(240, 320);
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetMaximizeButton(true);
    SetFillsScreen(true);

    ActionList1 = new TActionList(this);
    aOK = ActionList1->Add(QStringLiteral("OK"), [this] { aOkExecute(); });
    MenuItem1 = Menu().AddItem(aOK, {}, true);
    // The keys a desktop user closes a message with run the menu's "OK".
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        AddShortCut(QKeySequence(key), [this] { aOK->Execute(); });

    // Siblings paint in creation order, so each gradient is created before
    // what lies on it and shows through the logo's transparent parts and
    // around the labels' text.
    // The two strips are placed by arrangeStrips, not by the design's
    // alignment: on a low screen the logo's gives way to the rows below.
    Panel1 = new TPanel(ClientArea(), {240, 144});
    LazGradient2 = backdrop(Panel1);
    Panel1->Layout()->Place(LazGradient2, TAlign::alClient, {0, 0, 240, 144});
    Image1 = new TImage(Panel1);
    Image1->LoadPicture(QStringLiteral(":/images/logo.gif"));
    Panel1->Layout()->Place(Image1, TAlign::alClient, {0, 0, 240, 144});

    Panel3 = new TPanel(ClientArea(), {240, 156});
    TAlignLayout *const layout = Panel3->Layout();
    LazGradient1 = backdrop(Panel3);
    layout->Place(LazGradient1, TAlign::alClient, {0, 0, 240, 156});

    Label2 = boldLabel(Panel3, QStringLiteral("Версия программы: "));
    layout->Place(Label2, TAlign::alNone, {QPoint{8, 0}, QSize()});
    Label3 = boldLabel(Panel3, QStringLiteral("Версия базы: "));
    layout->Place(Label3, TAlign::alNone, {QPoint{8, 32}, QSize()});
    Label4 = boldLabel(Panel3, QStringLiteral("Сайт: "));
    layout->Place(Label4, TAlign::alNone, {QPoint{8, 64}, QSize()});

    lSoftVersion = valueLabel(Panel3);
    layout->Place(lSoftVersion, TAlign::alNone, {after(Label2, {136, 0}), QSize()});
    // Not sized to its text: it reaches to 8 px from the right edge, wide
    // enough for the whole address, and follows that edge on resizing.
    lSite = valueLabel(Panel3, false);
    const QPoint siteAt = after(Label4, {56, 64});
    // Designed 14 high, it is as high as its font, so that the letters
    // below the line ("p", "g") show whole.
    layout->Place(lSite, TAlign::alNone,
                  {siteAt, QSize(240 - 8 - siteAt.x(), std::max(14, lSite->fontMetrics().height()))},
                  akLeft | akTop | akRight);

    DBText1 = new TDBText(Panel3);
    DBText1->SetBold(true);
    DBText1->SetFontColor(clBlack);
    DBText1->SetAutoSize(true);
    DBText1->SetDataField(QStringLiteral("version"));
    layout->Place(DBText1, TAlign::alNone, {after(Label3, {96, 32}), QSize()});
    // The main window is always created first, so its data source exists.
    if (frmMain)
        DBText1->SetDataSource(frmMain->Datasource2);

    // What a screen reader says: each value by its name, then its text.
    Image1->setAccessibleName(QStringLiteral("Логотип Zolvin"));
    lSoftVersion->setAccessibleName(QStringLiteral("Версия программы"));
    DBText1->setAccessibleName(QStringLiteral("Версия базы"));
    lSite->setAccessibleName(QStringLiteral("Сайт"));
    Label2->setBuddy(lSoftVersion);
    Label3->setBuddy(DBText1);
    Label4->setBuddy(lSite);

    ClientArea()->installEventFilter(this);
    arrangeStrips();
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ClientArea() && event->type() == QEvent::Resize)
        Guarded([this] { arrangeStrips(); });
    return TForm::eventFilter(watched, event);
}

void TfrmAbout::arrangeStrips()
{
    // The logo's strip is 144 high as designed, and lower where the window
    // is too low for it and the three rows below it (a landscape screen):
    // the last row, the site, shows whole and the logo shrinks instead.
    constexpr int DesignedLogoHeight = 144;
    const QRect area = ClientArea()->rect();
    const int rows = std::max(Label4->geometry().bottom(), lSite->geometry().bottom()) + 1;
    const int logo = std::clamp(area.height() - rows, 0, DesignedLogoHeight);
    Panel1->setGeometry(0, 0, area.width(), logo);
    Panel3->setGeometry(0, logo, area.width(), area.height() - logo);
}

void TfrmAbout::FormShow()
{
    // Nothing here takes the focus, so a screen reader reads the window: its
    // title, then this, both versions first.
    DescribeWindowBy(this, {lSoftVersion, DBText1, lSite});
}

void TfrmAbout::FormCreate()
{
    lSoftVersion->SetCaption(QString::fromLatin1(SoftVersion));
    lSite->SetCaption(QString::fromLatin1(SiteAddress));
}

void TfrmAbout::aOkExecute()
{
    Close();
}
