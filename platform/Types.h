#pragma once

#include <QtGlobal>
#include <qnamespace.h>

// Key handlers see a 16-bit virtual-key code, passed by reference as the
// toolkit does, and the modifier state.
using Word = quint16;
using TShiftState = Qt::KeyboardModifiers;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOK = 1;
constexpr TModalResult mrCancel = 2;

// The virtual-key codes the windows test for.
constexpr Word VK_RETURN = 13;
constexpr Word VK_BACK = 8;
constexpr Word VK_DELETE = 46;
constexpr Word VK_NUMPAD0 = 96; // to VK_NUMPAD9 = 105
