#include "platform/Controls.h"

#include "platform/Guard.h"

#include <QPainter>

#include <cmath>

namespace {

// A control that sizes itself to its content (a label with AutoSize, which
// fixes its size policy) keeps that size; the design gives only its place.
bool sizesItself(const QWidget *control)
{
    return control->sizePolicy() == QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

TAlignLayout::TAlignLayout(QWidget *parent, QSize designSize)
    : QLayout(parent)
    , m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TAlignLayout::~TAlignLayout()
{
    for (const Placement &placement : m_placements)
        delete placement.item;
}

void TAlignLayout::Place(QWidget *control, TAlign align, const QRect &designRect, TAnchors anchors)
{
    addChildWidget(control);
    m_placements.push_back({new QWidgetItem(control), align, designRect, anchors});
    control->setGeometry(QRect(designRect.topLeft(), sizesItself(control) ? control->sizeHint() : designRect.size()));
    invalidate();
}

void TAlignLayout::KeepInside(QWidget *control)
{
    for (Placement &placement : m_placements) {
        if (placement.item->widget() == control)
            placement.keepInside = true;
    }
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem *item)
{
    m_placements.push_back({item, TAlign::alNone, item->geometry(), akLeft | akTop});
}

QLayoutItem *TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_placements[size_t(index)].item : nullptr;
}

QLayoutItem *TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *const item = m_placements[size_t(index)].item;
    m_placements.erase(m_placements.begin() + index);
    return item;
}

int TAlignLayout::count() const
{
    return int(m_placements.size());
}

QSize TAlignLayout::sizeHint() const
{
    return m_designSize;
}

QSize TAlignLayout::minimumSize() const
{
    return {0, 0};
}

namespace {

// One axis of an unaligned control: its start and length in a parent that
// measures `parent` now and measured `designed` when it was laid out.
std::pair<int, int> anchorAxis(int start, int length, int designed, int parent, bool nearEdge, bool farEdge)
{
    const int farGap = designed - (start + length);
    if (nearEdge && farEdge)
        return {start, parent - start - farGap};
    if (nearEdge)
        return {start, length};
    if (farEdge)
        return {parent - farGap - length, length};
    if (designed <= 0)
        return {start, length};
    const double centre = (start + length / 2.0) * parent / designed;
    return {int(std::lround(centre - length / 2.0)), length};
}

} // namespace

void TAlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Guarded([&] { arrange(rect); });
}

void TAlignLayout::arrange(const QRect &rect)
{
    // Qt hands a layout its widget's rect less the widget's own frame, which
    // is where aligned controls go; anchored ones keep design coordinates of
    // the whole widget.
    QRect free = contentsRect();
    const QRect whole = parentWidget() ? parentWidget()->rect() : rect;

    auto dock = [&](TAlign align) {
        for (const Placement &p : m_placements) {
            if (p.align != align || p.item->isEmpty())
                continue;
            QRect target;
            switch (align) {
            case TAlign::alTop:
                target = QRect(free.left(), free.top(), free.width(), p.design.height());
                free.setTop(target.bottom() + 1);
                break;
            case TAlign::alBottom:
                target = QRect(free.left(), free.bottom() - p.design.height() + 1, free.width(), p.design.height());
                free.setBottom(target.top() - 1);
                break;
            case TAlign::alLeft:
                target = QRect(free.left(), free.top(), p.design.width(), free.height());
                free.setLeft(target.right() + 1);
                break;
            case TAlign::alRight:
                target = QRect(free.right() - p.design.width() + 1, free.top(), p.design.width(), free.height());
                free.setRight(target.left() - 1);
                break;
            case TAlign::alClient:
                target = free;
                break;
            case TAlign::alNone:
                break;
            }
            p.item->widget()->setGeometry(target);
        }
    };
    dock(TAlign::alTop);
    dock(TAlign::alBottom);
    dock(TAlign::alLeft);
    dock(TAlign::alRight);
    dock(TAlign::alClient);

    for (const Placement &p : m_placements) {
        if (p.align != TAlign::alNone || !p.item->widget())
            continue;
        QRect design = p.design;
        if (sizesItself(p.item->widget()))
            design.setSize(p.item->sizeHint());
        const auto [x, w] = anchorAxis(design.x(), design.width(), m_designSize.width(), whole.width(),
                                       p.anchors & akLeft, p.anchors & akRight);
        const auto [y, h] = anchorAxis(design.y(), design.height(), m_designSize.height(), whole.height(),
                                       p.anchors & akTop, p.anchors & akBottom);
        const int width = p.keepInside ? std::max(0, std::min(w, contentsRect().right() + 1 - x)) : w;
        p.item->widget()->setGeometry(x, y, width, h);
    }
}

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

void TPanel::SetColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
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

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
    if (m_optimalFill)
        fitFont();
}

void TLabel::SetColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TLabel::SetFontColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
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
        fitFont();
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_optimalFill)
        Guarded([this] { fitFont(); });
}

void TLabel::fitFont()
{
    if (text().isEmpty() || width() <= 0 || height() <= 0)
        return;
    QFont f = font();
    int best = 1;
    for (int pixels = 2; pixels <= height(); ++pixels) {
        f.setPixelSize(pixels);
        const QSize needed = QFontMetrics(f).size(Qt::TextSingleLine, text());
        if (needed.width() > width() || needed.height() > height())
            break;
        best = pixels;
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

namespace {
void setRole(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}
} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TEdit::SetColor(const QColor &color)
{
    setRole(this, QPalette::Base, color);
}

void TEdit::SetFontColor(const QColor &color)
{
    setRole(this, QPalette::Text, color);
}

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void TComboBox::SetColor(const QColor &color)
{
    setRole(this, QPalette::Base, color);
    setRole(this, QPalette::Button, color);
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

void TStatusBar::SetColor(const QColor &color)
{
    setRole(this, QPalette::Window, color);
    setAutoFillBackground(true);
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The only panel is also the last, so it takes the whole bar.
    Guarded([this] { m_panel->setGeometry(rect().adjusted(1, 2, -1, -1)); });
}
