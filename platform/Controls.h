#pragma once

#include "platform/AlignLayout.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <initializer_list>

// Forces a control's background: the `backgrounds` roles take `color`, and
// the `texts` roles the text colour the design reads on it, the device's
// clWindowText, unless the control has a font colour of its own
// (SetTextColor). A desktop's dark palette would otherwise write its light
// text on the forced light colour.
void ForceBackground(QWidget *control, std::initializer_list<QPalette::ColorRole> backgrounds,
                     std::initializer_list<QPalette::ColorRole> texts, const QColor &color);
// Gives a control a font colour of its own, which a forced background keeps.
void SetTextColor(QWidget *control, QPalette::ColorRole text, const QColor &color);

enum class TBevelCut { bvNone, bvRaised };

// A container with a colour and an optional one-pixel raised bevel, inside
// which its children are aligned.
class TPanel : public QFrame
{
public:
    TPanel(QWidget *parent, QSize designSize, TBevelCut bevel = TBevelCut::bvNone);

    void SetColor(const QColor &color);

    TAlignLayout *Layout() const { return m_layout; }

private:
    TAlignLayout *m_layout;
};

// A text label. By default it has no background of its own, so whatever it
// lies on shows through.
class TLabel : public QLabel
{
public:
    explicit TLabel(QWidget *parent, const QString &caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    void SetColor(const QColor &color); // an opaque background
    void SetFontColor(const QColor &color);
    void SetBold(bool bold);
    void SetFontHeight(int pixels);
    // Sizes the label to its text whenever the caption changes.
    void SetAutoSize(bool on);
    // Picks the largest font that lets the caption fill the label, from
    // when the label is shown.
    void SetOptimalFill(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refit();
    void fitFont();

    bool m_autoSize = false;
    bool m_optimalFill = false;
    bool m_fitPending = false;
};

// A picture centred in its area, scaled down in proportion when it is larger
// than the area and never enlarged. Transparent parts show what lies behind.
class TImage : public QWidget
{
public:
    explicit TImage(QWidget *parent);

    void SetPicture(const QImage &picture);
    // Reads the picture from a file (or resource) through Qt's pixmap
    // cache, so that a picture shown in several places is decoded once.
    void LoadPicture(const QString &fileName);
    const QImage &Picture() const { return m_picture; }
    // Where the picture is drawn inside the control.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};


// A one-line text edit.
class TEdit : public QLineEdit
{
public:
    explicit TEdit(QWidget *parent);

    void SetColor(const QColor &color);
    void SetFontColor(const QColor &color);
};

// A pick-only drop-down list: the user chooses an item and cannot type.
// Its face is flat, in its own colour.
class TComboBox : public QComboBox
{
public:
    explicit TComboBox(QWidget *parent);

    void SetColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A status bar with one panel, which spans the whole bar.
class TStatusBar : public QFrame
{
public:
    explicit TStatusBar(QWidget *parent);

    QString PanelText() const { return m_panel->text(); }
    void SetPanelText(const QString &text);
    void SetColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_panel;
};
