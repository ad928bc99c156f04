#include "platform/Forms.h"

#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QScreen>
#include <QShortcut>

namespace {

// The handheld's menu bar is a fixed strip: a 320-pixel window keeps its
// designed 300-pixel client area.
constexpr int MenuBarHeight = 20;

// Qt's menu bar draws every item in the bar's own font; this draws the
// menu's default item in bold, as the device shows it.
class DefaultItemStyle : public QProxyStyle
{
public:
    DefaultItemStyle(QMenuBar *bar, const QAction *item)
        : m_item(item)
    {
        setParent(bar);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        Guarded([&] {
            if (!isDefaultItem(element == CE_MenuBarItem, option)) {
                QProxyStyle::drawControl(element, option, painter, widget);
                return;
            }
            painter->save();
            painter->setFont(m_item->font());
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
        });
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        Guarded([&] {
            if (!isDefaultItem(type == CT_MenuBarItem, option) || !widget)
                return;
            const QString &text = static_cast<const QStyleOptionMenuItem *>(option)->text;
            const int plain = widget->fontMetrics().horizontalAdvance(text);
            const int bold = QFontMetrics(m_item->font()).horizontalAdvance(text);
            result.rwidth() += std::max(0, bold - plain);
        });
        return result;
    }

private:
    bool isDefaultItem(bool menuBarItem, const QStyleOption *option) const
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        return menuBarItem && item && m_item && item->text == m_item->text();
    }

    QPointer<const QAction> m_item;
};

} // namespace

TMainMenu::TMainMenu(QMenuBar *bar)
    : m_bar(bar)
{
    m_bar->setAccessibleName(QStringLiteral("Меню"));
}

QMenu *TMainMenu::AddSubmenu(const QString &caption)
{
    QMenu *const submenu = m_bar->addMenu(caption);
    // Qt names the item that opens it, but not the opened list.
    submenu->setAccessibleName(caption);
    return submenu;
}

static QAction *bindItem(QAction *item, TAction *action)
{
    QObject::connect(item, &QAction::triggered, action, [action] { Guarded([action] { action->Execute(); }); });
    return item;
}

QAction *TMainMenu::AddItem(TAction *action, const QString &caption, bool isDefault)
{
    QAction *const item = bindItem(m_bar->addAction(caption.isNull() ? action->Caption() : caption), action);
    if (isDefault) {
        QFont bold = m_bar->font();
        bold.setBold(true);
        item->setFont(bold);
        m_bar->setStyle(new DefaultItemStyle(m_bar, item));
    }
    return item;
}

QAction *TMainMenu::AddItem(QMenu *submenu, TAction *action, const QString &caption)
{
    return bindItem(submenu->addAction(caption.isNull() ? action->Caption() : caption), action);
}

TForm::TForm(QSize designedClientSize)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_client(new QWidget(this))
    , m_clientLayout(new TAlignLayout(m_client, designedClientSize))
{
    setCentralWidget(m_client);
    // A tap on a label or a panel must not move the keys away from the
    // control that handles them: the window takes the focus only where it
    // handles the keys itself (SetKeysToWindow).
    setFocusPolicy(Qt::NoFocus);
    resize(designedClientSize);
}

void TForm::SetKeysToWindow()
{
    setFocusPolicy(Qt::StrongFocus);
}

void TForm::AddShortCut(const QKeySequence &keys, std::function<void()> command)
{
    auto *const shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [command = std::move(command)] { Guarded(command); });
}

void TForm::SetMaximizeButton(bool on)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, on);
}

TForm::~TForm() = default;

void TForm::SetWidth(int value)
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        setFixedWidth(value);
    else
        resize(value, height());
}

void TForm::SetHeight(int value)
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        setFixedHeight(value);
    else
        resize(width(), value);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    applyBorder();
}

void TForm::applyBorder()
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        setFixedSize(size());
}

void TForm::SetColor(const QColor &color)
{
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, color);
    m_client->setPalette(palette);
    m_client->setAutoFillBackground(true);
}

TMainMenu &TForm::Menu()
{
    if (!m_menu) {
        menuBar()->setFixedHeight(MenuBarHeight);
        m_menu = std::make_unique<TMainMenu>(menuBar());
    }
    return *m_menu;
}

void TForm::placeOnScreen()
{
    QRect area;
    if (m_position == TPosition::poScreenCenter && screen())
        area = screen()->geometry();
    else if (m_position == TPosition::poMainFormCenter && Application && Application->MainForm()
             && Application->MainForm() != this)
        area = Application->MainForm()->frameGeometry();
    else if (m_position == TPosition::poMainFormCenter && screen())
        area = screen()->geometry();
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

void TForm::Show()
{
    placeOnScreen();
    show();
    activateWindow();
    setFocus();
}

TModalResult TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    placeOnScreen();
    // The window under this one gets the keys back when this one closes,
    // whether or not a window manager would hand them back.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    activateWindow();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    if (previous && previous->isVisible())
        previous->activateWindow();
    return m_modalResult;
}

void TForm::Close()
{
    close();
}

void TForm::FormKeyDown(Word &, TShiftState)
{
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
}

void TForm::closeEvent(QCloseEvent *event)
{
    Guarded([this] { FormClose(); });
    event->accept();
    // A window closes into hiding; for a modal one that ends the modal
    // display with mrCancel, however it was closed.
    if (m_modalLoop) {
        m_modalResult = mrCancel;
        m_modalLoop->quit();
    }
    emit Closed();
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    Word key = VirtualKeyOf(*event);
    const TShiftState shift = event->modifiers();
    Guarded([&] { FormKeyDown(key, shift); });
    QMainWindow::keyPressEvent(event);
}

namespace {

// The key of the digit row by its place on the keyboard. On Linux the window
// system reports the xkb keycode (the kernel's key number + 8), which stays
// the same whichever symbol the layout and Shift make of the key: "@" on a
// US keyboard, '"' on a Russian one. 0 when the event is not from that row
// or carries no native code (an event made by a program).
int digitRowKey(const QKeyEvent &event)
{
    constexpr quint32 KeycodeOf1 = 10;
    constexpr quint32 KeycodeOf0 = 19;
    const quint32 keycode = event.nativeScanCode();
    if (keycode < KeycodeOf1 || keycode > KeycodeOf0)
        return 0;
    return keycode == KeycodeOf0 ? Qt::Key_0 : Qt::Key_1 + int(keycode - KeycodeOf1);
}

} // namespace

Word VirtualKeyOf(const QKeyEvent &event)
{
    if (const int digit = digitRowKey(event))
        return Word(digit);
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Word((event.modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return Word(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return Word(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}
