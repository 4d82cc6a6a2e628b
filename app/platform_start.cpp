#include "platform_start.h"

#include <QByteArray>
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
};

const char* orNull(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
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
    bool xcbExplained = false;
    bool holding = false;

    void note(const QMessageLogContext& context, const QString& text)
    {
        const QByteArray category = context.category;
        const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"");
        const QString notLoaded = QStringLiteral("Could not load the Qt platform plugin \"");
        const QString noConnection = QStringLiteral("could not connect to display");
        if (category == "qt.qpa.xcb" && text.startsWith(noConnection)) {
            causes << xDisplayCause(text.mid(noConnection.size()).trimmed());
            xcbExplained = true;
        } else if (category == "qt.qpa.plugin" && text.startsWith(notFound)) {
            const QString name = quoted(text, notFound);
            tried << name;
            causes << QStringLiteral("no platform \"%1\" is installed").arg(name);
        } else if (category == "qt.qpa.plugin" && text.startsWith(notLoaded)) {
            const QString name = quoted(text, notLoaded);
            tried << name;
            if (name != QLatin1String("xcb") || !xcbExplained)
                causes << QStringLiteral("the platform \"%1\" could not start").arg(name);
            xcbExplained = false;
        }
    }

    [[noreturn]] void fail(const QString& fatal)
    {
        // Qt's own verdict when every platform failed; any other is a platform's own
        // abort, which names no platform.
        if (!fatal.startsWith(QLatin1String("This application failed to start because no Qt platform plugin"))) {
            QString starting;
            for (const auto& name : asked) {
                if (!tried.contains(name)) {
                    starting = name;
                    break;
                }
            }
            const QString said = fatal.section(u'\n', 0, 0).trimmed();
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
    state.note(context, text);
    if (type == QtFatalMsg)
        state.fail(text);
    state.held.push_back({ type, context.file, context.function, context.category, context.line, text });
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
    for (const auto& message : held) {
        const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function), orNull(message.category));
        previous(message.type, context, message.text);
    }
}

} // namespace app
