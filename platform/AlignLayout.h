#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>

#include <vector>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

// Places a parent's controls the way the windows were designed: aligned
// controls take strips off the edges in the order top, bottom, left, right,
// then client; the others keep their distance to each anchored edge. A
// control anchored to neither edge of an axis keeps its size and the
// relative position of its centre, rounded to the nearest pixel.
class TAlignLayout : public QLayout
{
public:
    // designSize: the parent's client size the positions were designed for.
    TAlignLayout(QWidget *parent, QSize designSize);
    ~TAlignLayout() override;

    void Place(QWidget *control, TAlign align, const QRect &designRect, TAnchors anchors = akLeft | akTop);
    // Cuts a placed control's width at the parent's inner right edge, so
    // that text it wraps breaks where the user can still see it.
    void KeepInside(QWidget *control);
    // Keeps placed, unanchored controls (a keypad) from overlapping one
    // another, the aligned controls or the parent's edges more than their
    // design did. Where scaling their centres with the parent would make
    // them overlap, the centres are scaled within the space the aligned
    // controls leave, and the controls shrink just enough to stay apart.
    void KeepApart(std::vector<QWidget *> controls);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    void arrange(const QRect &rect);
    // Docks the aligned controls into `free` (placing them when `place`)
    // and returns what they leave.
    QRect dock(QRect free, bool place) const;
    void keepApart(const QRect &free, const QRect &designFree);

    struct Placement
    {
        QLayoutItem *item;
        TAlign align;
        QRect design;
        TAnchors anchors;
        bool keepInside = false;
    };

    std::vector<Placement> m_placements;
    std::vector<std::vector<QWidget *>> m_apart;
    QSize m_designSize;
};
