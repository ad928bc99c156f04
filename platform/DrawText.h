#pragma once

#include <QRect>
#include <QString>

class QPainter;

// Format flags of the platform's text call, with their customary values.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;

// Draws text from the top-left corner of rect with the painter's font and
// pen and returns its height in pixels: lines times the font's line height.
//
// - Every '\n' starts a new line ("\r\n" counts once); DT_SINGLELINE keeps
//   the whole text on one line, a line break showing as a space.
// - DT_WORDBREAK wraps lines at word boundaries to rect's width; a word
//   wider than that breaks where it must.
// - DT_EXPANDTABS expands tabs to stops every 8 average character widths;
//   without it a tab shows as a space.
// - The drawing is clipped to rect unless DT_NOCLIP is given.
// - DT_CALCRECT draws nothing and sets rect to the text's extent: its
//   height to the returned height, its width to the widest line's.
// - An empty text has no lines: nothing is drawn and the height is 0.
//
// Throws std::invalid_argument for a flag it does not know, so that a call
// expecting an alignment it would silently ignore fails loudly instead.
int DrawText(QPainter &painter, const QString &text, QRect &rect, unsigned format);
