#include "platform/Forms.h"

#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Guard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QtEndian>

#include <algorithm>

namespace {

// The handheld's menu bar is a 20-pixel strip: a 320-pixel window keeps its
// designed 300-pixel client area. Qt's bar is lower at the designed font; a
// larger font (a desktop's) makes the bar as high as its text needs.
constexpr int MenuBarHeight = 20;

// Sizes the menu bar again whenever what it shows or how changes.
class MenuBarSizer : public QObject
{
public:
    explicit MenuBarSizer(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        bar->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::Resize:
            // Once the bar has seen the change itself: it measures its items
            // again only then.
            QMetaObject::invokeMethod(this, [this] { Guarded([this] { fit(); }); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        int natural = m_bar->sizeHint().height();
        if (m_bar->width() > 0 && m_bar->hasHeightForWidth())
            natural = std::max(natural, m_bar->heightForWidth(m_bar->width()));
        const int height = std::max(MenuBarHeight, natural);
        if (m_bar->minimumHeight() != height || m_bar->maximumHeight() != height)
            m_bar->setFixedHeight(height);
    }

    QMenuBar *m_bar;
};

// Tells a shown window when the X server reports a new property on it (the
// window manager's _NET_FRAME_EXTENTS, the frame's size) or a new parent
// (the frame itself), so that the window fits itself into its frame: Qt
// sends the window no event for either when the window's own place and size
// stay as they were. The two events as the X protocol lays them out.
class FrameWatcher : public QObject, public QAbstractNativeEventFilter
{
public:
    // Watches for the application, once.
    static void Install()
    {
        QCoreApplication *const application = QCoreApplication::instance();
        const QString name = QStringLiteral("zolvinFrameWatcher");
        if (!application || application->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
            return;
        auto *const watcher = new FrameWatcher(application);
        watcher->setObjectName(name);
        application->installNativeEventFilter(watcher);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *bytes = static_cast<const uchar *>(message);
        constexpr uchar ReparentNotify = 21;
        constexpr uchar PropertyNotify = 28;
        const uchar type = bytes[0] & 0x7f;
        quint32 window = 0;
        if (type == PropertyNotify)
            window = qFromUnaligned<quint32>(bytes + 4);
        else if (type == ReparentNotify)
            window = qFromUnaligned<quint32>(bytes + 8);
        else
            return false;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TForm *>(widget); form && form->internalWinId() == window) {
                // After Qt itself has read the event.
                QMetaObject::invokeMethod(form, [form] { form->FrameMayHaveChanged(); }, Qt::QueuedConnection);
                break;
            }
        }
        return false;
    }

private:
    using QObject::QObject;
};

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
    FrameWatcher::Install();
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
    ForceBackground(m_client, {QPalette::Window}, {QPalette::WindowText}, color);
    m_client->setAutoFillBackground(true);
}

TMainMenu &TForm::Menu()
{
    if (!m_menu) {
        new MenuBarSizer(menuBar());
        m_menu = std::make_unique<TMainMenu>(menuBar());
    }
    return *m_menu;
}

void TForm::DoCreate()
{
    m_createdSize = size();
    fitOnScreen();
    FormCreate();
}

QMargins TForm::frameMargins() const
{
    // Qt's headless platform (the tests, the screenshots) says every window
    // has a 2-pixel frame, which nothing draws and no screen shows; only the
    // frame of a real window system takes room.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void TForm::setClientSize(QSize size)
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        setFixedSize(size);
    else
        resize(size);
}

void TForm::fitOnScreen()
{
    // Maximised or full-screen, the window manager has sized the window.
    if (!screen() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect area = screen()->availableGeometry();
    const QMargins margins = frameMargins();
    m_fittedMargins = margins;
    const QSize room = area.size().shrunkBy(margins);
    const QSize client = m_fillsScreen ? room : m_createdSize.boundedTo(room);
    if (client != size())
        setClientSize(client);
    QRect frame(frameGeometry().topLeft(), client.grownBy(margins));
    if (m_fillsScreen)
        frame.moveTopLeft(area.topLeft());
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void TForm::FrameMayHaveChanged()
{
    // A window manager frames a window after it is mapped and tells the
    // frame's size then; the window fits itself into the frame as it does.
    if (isVisible() && frameMargins() != m_fittedMargins)
        Guarded([this] { fitOnScreen(); });
}

bool TForm::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        FrameMayHaveChanged();
        break;
    default:
        break;
    }
    return handled;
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
    fitOnScreen();
    show();
    activateWindow();
    setFocus();
}

TModalResult TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    placeOnScreen();
    fitOnScreen();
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
