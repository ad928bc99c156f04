#pragma once

#include "platform/Types.h"

#include <QString>

#include <functional>

enum class TMsgDlgType { mtInformation, mtError };

struct TMessageBoxRequest
{
    QString Caption;
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    bool WithCancel = false; // OK alone, or OK and Cancel
};

// Every message box of the program passes through MessageBox(), so a test
// can install an answerer instead of a modal box that would block it.
using TMessageBoxAnswerer = std::function<TModalResult(const TMessageBoxRequest &)>;

// Shows the box (or asks the installed answerer); returns mrOK or mrCancel.
TModalResult MessageBox(const TMessageBoxRequest &request);

// An empty answerer brings back the real message box.
void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);

// A modal box with one OK button, captioned with the application title.
void ShowMessage(const QString &text);
