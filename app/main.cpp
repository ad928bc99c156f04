#include "app/Zolvin.h"
#include "platform/Application.h"

#include <QApplication>
#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// What a terminal user asks of any Debian program: a short usage and the
// version, on stdout, before any window or display is needed. The first of
// the two that is given is answered; every other argument is ignored.
std::optional<int> answerOnTheTerminal(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs("Usage: zolvin [--help | --version]\n"
                       "A pocket reference of food additives by their E-codes: it opens a window\n"
                       "with a keypad for the digits of a code. It takes no other options.\n"
                       "\n"
                       "  --help     show this help and exit\n"
                       "  --version  show the version and exit\n",
                       stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("zolvin " ZOLVIN_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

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

// A display that is named but does not answer makes Qt give up inside the
// QApplication constructor: a fatal message, then abort() and a core dump.
// While the constructor runs, Qt's messages are held back; a fatal one
// becomes one line and exit status 1, and the others are passed on once the
// toolkit has started. Only one watch exists, for the length of main's
// first lines, which is why the held messages may live in a static.
class ToolkitStartWatch
{
public:
    ToolkitStartWatch()
        : m_previous(qInstallMessageHandler(&hold))
    {
    }
    ~ToolkitStartWatch()
    {
        qInstallMessageHandler(m_previous);
        for (const Held &message : held()) {
            const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
            const QByteArray text = message.text.toLocal8Bit();
            switch (message.type) {
            case QtDebugMsg: logger.debug("%s", text.constData()); break;
            case QtInfoMsg: logger.info("%s", text.constData()); break;
            case QtWarningMsg: logger.warning("%s", text.constData()); break;
            default: logger.critical("%s", text.constData()); break;
            }
        }
        held().clear();
    }
    ToolkitStartWatch(const ToolkitStartWatch &) = delete;
    ToolkitStartWatch &operator=(const ToolkitStartWatch &) = delete;

private:
    struct Held
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static QList<Held> &held()
    {
        static QList<Held> messages;
        return messages;
    }

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            const char *display = std::getenv("DISPLAY");
            std::fprintf(stderr, "zolvin: the display %s does not answer; start it from a graphical session.\n",
                         display && *display ? display : "(none)");
            std::fflush(stderr);
            std::_Exit(1);
        }
        held().append({type, QByteArray(context.category ? context.category : "default"), text});
    }

    QtMessageHandler m_previous;
};

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerOnTheTerminal(argc, argv))
        return *answered;
    if (!displayAvailable()) {
        std::fputs("zolvin: no display found (DISPLAY is not set); start it from a graphical session.\n", stderr);
        return 1;
    }
    // Beyond --help and --version the program takes no command line: Qt sees
    // only the program's name, so that its own options (-style, -reverse,
    // -platform …) change nothing.
    static char fallbackName[] = "zolvin";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    std::optional<QApplication> qtApplication;
    {
        const ToolkitStartWatch watch;
        qtApplication.emplace(qtArgc, qtArgv);
    }
    TApplication application;
    CreateZolvinForms(application);
    application.Run();
    return 0;
}
