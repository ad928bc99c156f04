#include "platform/Controls.h"

#include "platform/Colors.h"
#include "platform/Guard.h"

#include <QAccessible>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

TPanel::TPanel(QWidget *parent, QSize designSize, TBevelCut bevel)
    : QFrame(parent)
    , m_layout(new TAlignLayout(this, designSize))
{
    if (bevel == TBevelCut::bvRaised) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    }
    resize(designSize);
}

namespace {
// Marks a control whose text colour was set for it, not for its background.
constexpr char OwnTextColor[] = "zolvinOwnTextColor";
} // namespace

void ForceBackground(QWidget *control, std::initializer_list<QPalette::ColorRole> backgrounds,
                     std::initializer_list<QPalette::ColorRole> texts, const QColor &color)
{
    QPalette palette = control->palette();
    for (const QPalette::ColorRole role : backgrounds)
        palette.setColor(role, color);
    if (!control->property(OwnTextColor).toBool()) {
        for (const QPalette::ColorRole role : texts)
            palette.setColor(role, clWindowText);
    }
    control->setPalette(palette);
}

void SetTextColor(QWidget *control, QPalette::ColorRole text, const QColor &color)
{
    QPalette palette = control->palette();
    palette.setColor(text, color);
    control->setPalette(palette);
    control->setProperty(OwnTextColor, true);
}

void TPanel::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Window}, {QPalette::WindowText}, color);
    setAutoFillBackground(true);
}

TLabel::TLabel(QWidget *parent, const QString &caption)
    : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// Qt announces a new text only for a label named by that text; ours that
// name a field carry their text in the name as well (see Accessibility.cpp).
void announceNameChange(QWidget *widget)
{
    if (widget->accessibleName().isEmpty())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    announceNameChange(this);
    if (m_autoSize)
        adjustSize();
    if (m_optimalFill)
        refit();
}

void TLabel::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Window}, {QPalette::WindowText}, color);
    setAutoFillBackground(true);
}

void TLabel::SetFontColor(const QColor &color)
{
    SetTextColor(this, QPalette::WindowText, color);
}

void TLabel::SetBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    if (m_autoSize)
        adjustSize();
}

void TLabel::SetFontHeight(int pixels)
{
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
    if (m_autoSize)
        adjustSize();
}

void TLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    setSizePolicy(on ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed)
                     : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    if (on)
        adjustSize();
}

void TLabel::SetOptimalFill(bool on)
{
    m_optimalFill = on;
    if (on)
        refit();
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_optimalFill)
        Guarded([this] { refit(); });
}

void TLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (m_fitPending)
        Guarded([this] { fitFont(); });
}

// Fitting tries fonts of several sizes, and every size costs a font load:
// a label that is not on screen (the search window's, all through start-up)
// fits once it is shown.
void TLabel::refit()
{
    if (isVisible())
        fitFont();
    else
        m_fitPending = true;
}

void TLabel::fitFont()
{
    m_fitPending = false;
    if (text().isEmpty() || width() <= 0 || height() <= 0)
        return;
    QFont f = font();
    const auto fits = [&](int pixels) {
        f.setPixelSize(pixels);
        const QSize needed = QFontMetrics(f).size(Qt::TextSingleLine, text());
        return needed.width() <= width() && needed.height() <= height();
    };
    // Text grows with its font, so the largest size that fits is found by
    // halving: every size tried loads a font of its own, which costs far
    // more than the measuring.
    int best = 1;
    int tooLarge = height() + 1;
    while (tooLarge - best > 1) {
        const int middle = best + (tooLarge - best) / 2;
        if (fits(middle))
            best = middle;
        else
            tooLarge = middle;
    }
    f.setPixelSize(best);
    setFont(f);
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TImage::LoadPicture(const QString &fileName)
{
    SetPicture(QPixmap(fileName).toImage());
}

QRect TImage::PictureRect() const
{
    if (m_picture.isNull())
        return {};
    QSize size = m_picture.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveLeft((width() - size.width()) / 2);
    target.moveTop((height() - size.height()) / 2);
    return target;
}

void TImage::paintEvent(QPaintEvent *)
{
    Guarded([this] {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PictureRect(), m_picture);
    });
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TEdit::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Base}, {QPalette::Text}, color);
}

void TEdit::SetFontColor(const QColor &color)
{
    SetTextColor(this, QPalette::Text, color);
}

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void TComboBox::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Base, QPalette::Button}, {QPalette::Text, QPalette::ButtonText}, color);
}

void TComboBox::paintEvent(QPaintEvent *)
{
    Guarded([this] {
        // Qt's styles shade a pick-only list like a push button, lighter
        // than its colour; the device shows the list's colour itself, so the
        // face is filled flat and the style draws only arrow and text.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        QStyleOption arrow(option);
        arrow.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    });
}

TStatusBar::TStatusBar(QWidget *parent)
    : QFrame(parent)
    , m_panel(new QLabel(this))
{
    m_panel->setTextFormat(Qt::PlainText);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panel->setIndent(2);
    setFocusPolicy(Qt::NoFocus);
}

void TStatusBar::SetPanelText(const QString &text)
{
    m_panel->setText(text);
    announceNameChange(this);
}

void TStatusBar::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Window}, {QPalette::WindowText}, color);
    setAutoFillBackground(true);
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The only panel is also the last, so it takes the whole bar.
    Guarded([this] { m_panel->setGeometry(rect().adjusted(1, 2, -1, -1)); });
}
