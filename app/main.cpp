#include "app/Zolvin.h"
#include "platform/Application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt's xcb plugin aborts with a page of diagnostics;
// say it in one line instead. An explicit platform choice is left to Qt.
bool displayAvailable()
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("zolvin: no display found (DISPLAY is not set); start it from a graphical session.\n", stderr);
        return 1;
    }
    QApplication qtApplication(argc, argv);
    TApplication application;
    CreateZolvinForms(application);
    application.Run();
    return 0;
}
