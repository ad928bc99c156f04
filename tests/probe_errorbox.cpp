// A program that raises one error into the default error box and answers
// the box as the user would: with the answer given on its command line.
// The tests run it to see that Cancel ends the program at once, exit code 0.

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    TApplication application;
    application.SetTitle(QStringLiteral("Zolvin"));
    const bool cancel = argc > 1 && std::strcmp(argv[1], "cancel") == 0;
    SetMessageBoxAnswerer([cancel](const TMessageBoxRequest &request) {
        std::printf("box: %s\n", request.Text.toUtf8().constData());
        std::fflush(stdout);
        return cancel ? mrCancel : mrOK;
    });
    Guarded([] { throw std::runtime_error("first"); });
    Guarded([] { throw std::runtime_error("second"); });
    std::printf("went on\n");
    return 3;
}
