// The blink as the real window paints it: after Start and OK, the time between the
// message's changes on screen over a number of blinks, against the 500 ms it should be.
// Usage: bench_blink [BLINKS]
#include "app/velquora.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Records a time only when a paint shows Label1 in a different state from the last paint, so each
// entry is a change that reached the screen. Paints that repeat the same state add nothing.
class PaintWatcher : public QObject {
public:
    PaintWatcher(const forms::Form& form, int changes)
        : m_form(form)
        , m_wanted(changes)
    {
    }
    std::vector<double> times;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            bool shown = m_form.find("Label1")->visible == forms::True;
            if (shown != m_lastShown) {
                m_lastShown = shown;
                // Steady-clock milliseconds; only the differences between entries are used.
                times.push_back(std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now().time_since_epoch()).count());
                // More than m_wanted times means m_wanted gaps. The quit is posted, so it runs
                // after this paint event returns.
                if (static_cast<int>(times.size()) > m_wanted)
                    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const forms::Form& m_form;
    int m_wanted;
    // Starts false, so the first paint that shows the label counts as a change.
    bool m_lastShown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int blinks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    forms::SteadyClock clock;
    auto velquora = app::openVelquora(clock);
    if (velquora.isError())
        return 1;
    auto& v = *velquora.value();
    // A blink is two changes, on and off: 20 blinks wait for 41 times, giving 40 gaps.
    PaintWatcher watcher(*v.form, blinks * 2);
    v.window->installEventFilter(&watcher);
    v.window->show();
    // The clicks that start the blinking come 300 ms after show, once the event loop is running.
    QTimer::singleShot(300, [&v] {
        v.form->click("Command1");
        v.form->click("Command3");
    });
    application.exec();

    std::vector<double> gaps;
    for (std::size_t i = 1; i < watcher.times.size(); ++i)
        gaps.push_back(watcher.times[i] - watcher.times[i - 1]);
    // Fewer than two recorded changes leave no gap to measure.
    if (gaps.empty())
        return 1;
    double mean = 0, worst = 0;
    for (double g : gaps) {
        mean += g;
        // The largest deviation either way: gaps of 490 and 520 give 20.
        worst = std::max(worst, std::abs(g - 500.0));
    }
    mean /= static_cast<double>(gaps.size());
    std::printf("blink over %d blinks (%zu changes on screen)\n", blinks, gaps.size());
    std::printf("  mean %.1f ms between changes, worst deviation from 500 ms %.1f ms\n", mean, worst);
    return 0;
}
