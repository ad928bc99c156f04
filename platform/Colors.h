#pragma once

#include <QColor>

// The toolkit's named colours the windows use, as RGB.
inline const QColor clMoneyGreen{192, 220, 192};
inline const QColor clGreen{0, 128, 0};
inline const QColor clSilver{192, 192, 192};
inline const QColor clGray{128, 128, 128};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};
// The device's text colour, which its windows' designs read on their colours.
inline const QColor clWindowText{0, 0, 0};

// FreeButton's colour preset used by the keypad and the OK buttons.
inline const QColor ccBottleGreen{30, 96, 60};
