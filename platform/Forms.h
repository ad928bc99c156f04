#pragma once

#include "platform/Controls.h"
#include "platform/Types.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class QKeySequence;
class TAction;

enum class TFormBorderStyle { bsSingle, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter };

// A main menu: top-level items and submenus whose items run actions. One
// item may be the default item, shown in bold.
class TMainMenu
{
public:
    explicit TMainMenu(QMenuBar *bar);

    QMenu *AddSubmenu(const QString &caption);
    // An item showing its own caption, or the action's when caption is null.
    QAction *AddItem(TAction *action, const QString &caption = {}, bool isDefault = false);
    QAction *AddItem(QMenu *submenu, TAction *action, const QString &caption = {});

private:
    QMenuBar *m_bar;
};

// A window of the program. The subclass builds its design in its constructor;
// the application then runs FormCreate. Every other window is shown modally
// and only hidden when it closes.
class TForm : public QMainWindow
{
    Q_OBJECT

public:
    // designedClientSize: the client area the window's design was laid out in.
    explicit TForm(QSize designedClientSize);
    ~TForm() override;

    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetWidth(int value);
    void SetHeight(int value);

    void SetBorderStyle(TFormBorderStyle style);
    void SetPosition(TPosition position) { m_position = position; }
    void SetColor(const QColor &color);

    // The client area below the menu, where the design places its controls.
    QWidget *ClientArea() const { return m_client; }
    void Place(QWidget *control, TAlign align, const QRect &designRect, TAnchors anchors = akLeft | akTop)
    {
        m_clientLayout->Place(control, align, designRect, anchors);
    }
    void SetMaximizeButton(bool on);
    // A window that fills the screen: its outer size, the window manager's
    // frame included, is the screen's area for windows. It takes that size
    // when it is created, and again when it is shown and whenever the frame
    // around it becomes known or changes (a window manager tells the frame
    // only once the window is on screen). Every other window keeps the size
    // it was created with where that fits and shrinks to the area where it
    // does not; no window lies partly off the area.
    void SetFillsScreen(bool on) { m_fillsScreen = on; }
    bool FillsScreen() const { return m_fillsScreen; }
    // For a window none of whose controls takes the keyboard focus: the
    // window itself keeps it, so that FormKeyDown sees every key.
    void SetKeysToWindow();
    // Runs command when keys are pressed while this window is the active one,
    // whatever control of it has the focus.
    void AddShortCut(const QKeySequence &keys, std::function<void()> command);
    // Creates the menu bar on first use.
    TMainMenu &Menu();

    void Show();
    // Shows the window modally and returns when it has been closed; every
    // close ends the modal display with mrCancel.
    TModalResult ShowModal();
    void Close();
    bool IsShownModally() const { return m_modalLoop != nullptr; }

    // Sizes the window for the screen and runs FormCreate; called once by
    // the application after construction.
    void DoCreate();

    // Fits a window that is on screen into the frame a window manager put
    // around it, when that frame is new or has changed.
    void FrameMayHaveChanged();

signals:
    void Closed();

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormKeyDown(Word &Key, TShiftState Shift);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeOnScreen();
    void fitOnScreen();
    QMargins frameMargins() const;
    void setClientSize(QSize size);
    void applyBorder();

    QWidget *m_client;
    TAlignLayout *m_clientLayout;
    std::unique_ptr<TMainMenu> m_menu;
    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TPosition m_position = TPosition::poDesigned;
    bool m_fillsScreen = false;
    // The client size the window was created with, kept where it fits.
    QSize m_createdSize;
    // The frame the window was last fitted for.
    QMargins m_fittedMargins;
    QPointer<QEventLoop> m_modalLoop;
    TModalResult m_modalResult = mrNone;
};

// The virtual-key code of a key press: digits 48-57 from the digit row
// whatever Shift or the layout make of the key, 96-105 from the numeric
// keypad, as the device reports them.
Word VirtualKeyOf(const QKeyEvent &event);
