#pragma once

#include <QAbstractButton>
#include <QColor>

class TAction;

// The custom-drawn push button of the keypad: a rounded face shaded from its
// colour preset over a background colour, with an optional drop shadow and
// light effect. A press runs its action.
class TFreeButton : public QAbstractButton
{
public:
    explicit TFreeButton(QWidget *parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    QColor CustomColor() const { return m_customColor; }
    void SetCustomColor(const QColor &color);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &color);
    bool DrawDropShadow() const { return m_dropShadow; }
    void SetDrawDropShadow(bool on);
    bool DrawLight() const { return m_light; }
    void SetDrawLight(bool on);

    // The caption font: face, bold, colour and character height in pixels.
    void SetCaptionFont(const QString &family, bool bold, const QColor &color, int pixelHeight);
    QColor CaptionColor() const { return m_captionColor; }

    TAction *Action() const { return m_action; }
    void SetAction(TAction *action);

    QSize sizeHint() const override { return {80, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect faceRect() const;

    QColor m_customColor;
    QColor m_backColor;
    QColor m_captionColor = Qt::white;
    bool m_dropShadow = true;
    bool m_light = false;
    TAction *m_action = nullptr;
};
