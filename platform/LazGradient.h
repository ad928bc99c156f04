#pragma once

#include <QColor>
#include <QWidget>

enum TGradientOrientation { foLeftToRight };

// A background strip filled with a colour gradient. Others lay labels and
// pictures over it, so it paints every pixel of its rect itself.
class TLazGradient : public QWidget
{
    Q_OBJECT

public:
    explicit TLazGradient(QWidget *parent = nullptr);

    QColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(const QColor &color);

    QColor EndColor() const { return FEndColor; }
    void SetEndColor(const QColor &color);

    TGradientOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGradientOrientation orientation);

    // Rounded mirrors the gradient about the vertical centre line: begin at
    // both edges, end in the middle.
    bool Rounded() const { return FRounded; }
    void SetRounded(bool rounded);

    // The opaque colour of column x (0 .. width - 1) of a strip width pixels
    // wide; x outside that range is clamped.
    static QColor ColorAt(int x, int width, const QColor &begin, const QColor &end,
                          bool rounded) noexcept;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FBeginColor;
    QColor FEndColor;
    TGradientOrientation FOrientation = foLeftToRight;
    bool FRounded = false;
};
