#include "platform_start.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace app {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
    // It says what our line will say, which then stands for it.
    bool named;
};

const char* orNull(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

void passOn(QtMessageHandler handler, const HeldMessage& message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function), orNull(message.category));
    handler(message.type, context, message.text);
}

QString quoted(const QString& text, const QString& opening)
{
    const auto start = opening.size();
    return text.mid(start, text.indexOf(u'"', start) - start);
}

// What the X11 platform could not reach: the display named by DISPLAY or by -display.
QString xDisplayCause(const QString& name)
{
    const char* display = std::getenv("DISPLAY");
    if (name.isEmpty())
        return display ? QStringLiteral("DISPLAY is empty") : QStringLiteral("DISPLAY is not set");
    if (display && name == QString::fromLocal8Bit(display))
        return QStringLiteral("DISPLAY is ") + name;
    return QStringLiteral("-display is ") + name;
}

// Qt's own fatal once every platform it tried has failed.
bool isVerdict(const QString& fatal)
{
    return fatal.startsWith(QLatin1String("This application failed to start because no Qt platform plugin"));
}

// Qt decides whether a warning (or a critical) is fatal only once the handler has returned,
// by counting: QT_FATAL_WARNINGS set to N makes the Nth warning fatal (QT_FATAL_CRITICALS
// the Nth critical), a value that is no number the first, and 0 or less none. The guard
// counts alike, to know while it can still print. (Qt also counts a plain qWarning that
// the rule default.warning=false hides from every handler; that one the guard cannot.)
class FatalCountdown {
public:
    void start(const char* variable)
    {
        const QByteArray value = qgetenv(variable);
        bool number = false;
        const int count = value.toInt(&number, 0);
        left = value.isEmpty() ? 0 : number ? count : 1;
    }

    bool next()
    {
        if (left <= 0)
            return false;
        return --left == 0;
    }

private:
    int left = 0;
};

struct State {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    // The platforms asked for by -platform or QT_QPA_PLATFORM, in Qt's order; empty when
    // Qt chooses for itself.
    QStringList asked;
    // One cause for each platform Qt tried and gave up on, and the platforms themselves.
    QStringList causes;
    QStringList tried;
    FatalCountdown warnings, criticals;
    bool xcbExplained = false;
    bool holding = false;

    // Notes the cause a platform's message gives; true for the messages our line names.
    bool note(const QMessageLogContext& context, const QString& text)
    {
        const QByteArray category = context.category;
        const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"");
        const QString notLoaded = QStringLiteral("Could not load the Qt platform plugin \"");
        const QString noConnection = QStringLiteral("could not connect to display");
        if (category == "qt.qpa.xcb" && text.startsWith(noConnection)) {
            causes << xDisplayCause(text.mid(noConnection.size()).trimmed());
            xcbExplained = true;
            return true;
        }
        if (category == "qt.qpa.plugin" && text.startsWith(notFound)) {
            const QString name = quoted(text, notFound);
            tried << name;
            causes << QStringLiteral("no platform \"%1\" is installed").arg(name);
            return true;
        }
        if (category == "qt.qpa.plugin" && text.startsWith(notLoaded)) {
            const QString name = quoted(text, notLoaded);
            tried << name;
            if (name != QLatin1String("xcb") || !xcbExplained)
                causes << QStringLiteral("the platform \"%1\" could not start").arg(name);
            xcbExplained = false;
            return true;
        }
        return false;
    }

    bool madeFatal(QtMsgType type)
    {
        if (type == QtWarningMsg)
            return warnings.next();
        if (type == QtCriticalMsg)
            return criticals.next();
        return false;
    }

    // A warning made fatal is a platform failure only when our line names it. Qt's own
    // fatal is one when it is Qt's verdict, or comes while no screen is up: a platform
    // aborts while it starts, eglfs in its initialisation, after Qt has named it.
    bool isPlatformFailure(const HeldMessage& fatal) const
    {
        if (fatal.type != QtFatalMsg)
            return fatal.named;
        return isVerdict(fatal.text) || QGuiApplication::screens().isEmpty();
    }

    [[noreturn]] void fail(const HeldMessage& fatal)
    {
        for (const auto& message : held) {
            if (!message.named)
                passOn(previous, message);
        }
        if (fatal.type != QtFatalMsg) {
            // The user asked to stop at this warning, so it is shown as Qt shows it.
            passOn(previous, fatal);
        } else if (!isVerdict(fatal.text)) {
            // A platform's own abort, which names no platform.
            QString starting;
            for (const auto& name : asked) {
                if (!tried.contains(name)) {
                    starting = name;
                    break;
                }
            }
            const QString said = fatal.text.section(u'\n', 0, 0).trimmed();
            causes << (starting.isEmpty() ? said : QStringLiteral("the platform \"%1\" could not start: %2").arg(starting, said));
        }
        if (causes.isEmpty()) {
            for (const auto& name : asked)
                causes << QStringLiteral("the platform \"%1\" could not start").arg(name);
        }
        if (causes.isEmpty())
            causes << QStringLiteral("no platform could start");
        const QByteArray line = QStringLiteral("Velquora: no display could be opened (%1).\n").arg(causes.join(QStringLiteral("; "))).toLocal8Bit();
        std::fflush(stdout);
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        // Nothing built so far needs tearing down, and Qt's abort must not follow.
        std::_Exit(1);
    }

    // A fatal message our line does not explain is Qt's to report and end on: everything
    // held goes out with it, and Qt aborts once the handler returns.
    void giveUp(const HeldMessage& fatal)
    {
        for (const auto& message : held)
            passOn(previous, message);
        held.clear();
        passOn(previous, fatal);
        holding = false;
    }
};

// Static, not owned by the guard: another thread may still be inside the handler when
// the guard ends.
State state;

void holdBack(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(state.mutex);
    if (!state.holding) {
        const auto previous = state.previous;
        lock.unlock();
        previous(type, context, text);
        return;
    }
    const bool named = state.note(context, text);
    HeldMessage message { type, context.file, context.function, context.category, context.line, text, named };
    if (type == QtFatalMsg || state.madeFatal(type)) {
        if (state.isPlatformFailure(message))
            state.fail(message);
        state.giveUp(message);
        return;
    }
    state.held.push_back(std::move(message));
}

// Qt's own reading: the last -platform (or --platform) wins over QT_QPA_PLATFORM, and
// either may be a list separated by ';', each name perhaps followed by ':' and options.
QStringList askedPlatforms(int argc, char** argv)
{
    QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArray argument = argv[i];
        if (argument.startsWith("--"))
            argument.remove(0, 1);
        if (argument == "-platform")
            asked = argv[++i];
    }
    QStringList names;
    for (const auto& entry : QString::fromLocal8Bit(asked).split(u';', Qt::SkipEmptyParts))
        names << entry.section(u':', 0, 0);
    return names;
}

} // namespace

PlatformStartGuard::PlatformStartGuard(int argc, char** argv)
{
    std::lock_guard lock(state.mutex);
    state.asked = askedPlatforms(argc, argv);
    // Qt counts from the process's first message, and the guard comes before any.
    state.warnings.start("QT_FATAL_WARNINGS");
    state.criticals.start("QT_FATAL_CRITICALS");
    state.holding = true;
    state.previous = qInstallMessageHandler(holdBack);
}

PlatformStartGuard::~PlatformStartGuard()
{
    std::vector<HeldMessage> held;
    QtMessageHandler previous;
    {
        std::lock_guard lock(state.mutex);
        state.holding = false;
        qInstallMessageHandler(state.previous);
        previous = state.previous;
        held.swap(state.held);
    }
    for (const auto& message : held)
        passOn(previous, message);
}

} // namespace app
