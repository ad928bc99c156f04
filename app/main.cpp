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
            const QByteArray line = startFailure(text).toLocal8Bit();
            std::fprintf(stderr, "zolvin: %s\n", line.constData());
            std::fflush(stderr);
            std::_Exit(1);
        }
        held().append({type, QByteArray(context.category ? context.category : "default"), text});
    }

    // The one line that names why the toolkit could not start, from what
    // it said before giving up: a display that does not answer, or a
    // platform (QT_QPA_PLATFORM) that cannot be found or loaded.
    static QString startFailure(const QString &fatal)
    {
        bool displayUnreachable = false;
        QString pluginTrouble;
        for (const Held &message : held()) {
            if (message.text.startsWith(QLatin1String("could not connect to display")))
                displayUnreachable = true;
            else if (message.text.contains(QLatin1String("Qt platform plugin")) && pluginTrouble.isEmpty())
                pluginTrouble = message.text;
        }
        if (displayUnreachable || pluginTrouble.isEmpty()) {
            const char *display = std::getenv("DISPLAY");
            return QStringLiteral("the display %1 does not answer; start it from a graphical session.")
                .arg(QString::fromLocal8Bit(display && *display ? display : "(none)"));
        }
        // "Could not find the Qt platform plugin "bogus" in """: the name
        // is the part in the first quotes.
        const qsizetype open = pluginTrouble.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : pluginTrouble.indexOf(QLatin1Char('"'), open + 1);
        const QString plugin = close > open ? pluginTrouble.mid(open + 1, close - open - 1) : QStringLiteral("?");
        const bool found = !pluginTrouble.startsWith(QLatin1String("Could not find"));
        const qsizetype at = fatal.indexOf(QLatin1String("Available platform plugins are:"));
        QString available = at < 0 ? QString() : fatal.mid(at).simplified();
        if (available.endsWith(QLatin1Char('.')))
            available.chop(1);
        const QString list = available.isEmpty() ? QString() : QStringLiteral(" (") + available + QLatin1Char(')');
        return QStringLiteral("the window-system platform \"%1\" %2%3; set QT_QPA_PLATFORM to one that is installed, "
                              "or unset it.")
            .arg(plugin, found ? QStringLiteral("is installed but could not be loaded")
                               : QStringLiteral("is not installed"),
                 list);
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
