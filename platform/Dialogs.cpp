/*
 * Routes every message box through one point: MessageBox hands the request to the answerer
 * installed by SetMessageBoxAnswerer when one is set, and otherwise shows a modal QMessageBox;
 * ShowMessage builds an information request captioned with the application name.
 */
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

TMessageBoxAnswerer &answerer()
{
    static TMessageBoxAnswerer installed;
    return installed;
}

TModalResult showRealBox(const TMessageBoxRequest &request)
{
    // Carriage returns become line breaks, and the text is shown as plain text, so markup in it is
    // not interpreted.
    QMessageBox box(request.Type == TMsgDlgType::mtError ? QMessageBox::Critical
                                                         : QMessageBox::Information,
                    request.Caption, QString(request.Text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    request.WithCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Any result other than Cancel gives mrOK.
    return box.exec() == QMessageBox::Cancel ? mrCancel : mrOK;
}

} // namespace

TModalResult MessageBox(const TMessageBoxRequest &request)
{
    if (answerer())
        return answerer()(request);
    return showRealBox(request);
}

void SetMessageBoxAnswerer(TMessageBoxAnswerer newAnswerer)
{
    answerer() = std::move(newAnswerer);
}

void ShowMessage(const QString &text)
{
    MessageBox({QCoreApplication::applicationName(), text, TMsgDlgType::mtInformation, false});
}
