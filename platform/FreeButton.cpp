/*
 * Draws the keypad's push button and runs its action when it is clicked. Each setter stores one
 * look property and calls update, so the next paintEvent draws with it. faceRect gives the face
 * area, which depends on both the shadow and the pressed state. Painting goes in this order:
 * background, a shadow only while the button is raised, the shaded face, an optional gloss and
 * then the centred caption.
 */
#include "platform/FreeButton.h"

#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/Guard.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int ShadowOffset = 3;
constexpr qreal CornerRadius = 6.0;
} // namespace

TFreeButton::TFreeButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_customColor(clGreen)
    , m_backColor(clGreen)
{
    // The device's keys go to the window, never to a button.
    setFocusPolicy(Qt::NoFocus);
    // A click with no action set does nothing; the Guarded wrapper also covers whatever Execute
    // throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
        Guarded([this] {
            if (m_action)
                m_action->Execute();
        });
    });
}

void TFreeButton::SetCustomColor(const QColor &color)
{
    m_customColor = color;
    update();
}

void TFreeButton::SetBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void TFreeButton::SetDrawDropShadow(bool on)
{
    m_dropShadow = on;
    update();
}

void TFreeButton::SetDrawLight(bool on)
{
    m_light = on;
    update();
}

void TFreeButton::SetCaptionFont(const QString &family, bool bold, const QColor &color, int pixelHeight)
{
    QFont f(family);
    f.setBold(bold);
    f.setPixelSize(pixelHeight);
    setFont(f);
    m_captionColor = color;
    update();
}

void TFreeButton::SetAction(TAction *action)
{
    m_action = action;
}

QRect TFreeButton::faceRect() const
{
    // The face keeps a one-pixel border and gives ShadowOffset pixels at the right and bottom to
    // the shadow. Pressed, it moves down and right into the shadow's place. For example, an 80x40
    // button with a shadow has a 75x35 face at (1,1), which moves to (3,3) when pressed.
    QRect face = rect().adjusted(1, 1, -1, -1);
    if (m_dropShadow)
        face.adjust(0, 0, -ShadowOffset, -ShadowOffset);
    if (isDown())
        face.translate(m_dropShadow ? 2 : 1, m_dropShadow ? 2 : 1);
    return face;
}

void TFreeButton::paintEvent(QPaintEvent *)
{
    Guarded([this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), m_backColor);

        // The half-pixel inset puts the one-pixel outline on pixel centres, so it is not blurred
        // across two pixels.
        const QRectF face = QRectF(faceRect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_dropShadow && !isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 90));
            painter.drawRoundedRect(face.translated(ShadowOffset, ShadowOffset), CornerRadius, CornerRadius);
        }

        // The face is shaded from the preset: lighter at the top, the preset
        // itself in the middle, darker at the bottom; pressed, it darkens.
        const QColor base = isDown() ? m_customColor.darker(125) : m_customColor;
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        shade.setColorAt(0.0, base.lighter(150));
        shade.setColorAt(0.5, base);
        shade.setColorAt(1.0, base.darker(140));
        painter.setPen(QPen(base.darker(200), 1));
        painter.setBrush(shade);
        painter.drawRoundedRect(face, CornerRadius, CornerRadius);

        if (m_light) {
            QPainterPath gloss;
            // The gloss covers the upper half of the face, inset by 2 pixels, with its corner
            // radius reduced by 2 so it stays inside the face's curve.
            gloss.addRoundedRect(face.adjusted(2, 2, -2, -face.height() / 2), CornerRadius - 2, CornerRadius - 2);
            QLinearGradient glow(face.topLeft(), QPointF(face.left(), face.center().y()));
            glow.setColorAt(0.0, QColor(255, 255, 255, 110));
            glow.setColorAt(1.0, QColor(255, 255, 255, 20));
            painter.fillPath(gloss, glow);
        }

        painter.setPen(m_captionColor);
        painter.setFont(font());
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text());
    });
}
