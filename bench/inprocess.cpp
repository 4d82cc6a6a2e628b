// In-process figures: reading the description block, reading the pictures, painting the
// window in its three looks, a click from event to repainted frame, and the first
// showing of each card and of the credits (which makes their pixels ready), with the
// goals they are held to.
#include "app/velquora.h"
#include "formats/description_format.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void ReadDescriptionBlock(benchmark::State& state)
{
    auto block = app::form1Block();
    for (auto _ : state) {
        auto description = forms::readWindowDescription(block);
        benchmark::DoNotOptimize(description);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
    state.counters["block_bytes"] = static_cast<double>(block.size());
}
BENCHMARK(ReadDescriptionBlock)->Unit(benchmark::kMillisecond);

void BuildFormAndReadPictures(benchmark::State& state)
{
    // As the program does it: the pictures read the block in place.
    const auto block = app::form1Block();
    const std::shared_ptr<const void> storage(block.data(), [](const void*) { });
    auto description = forms::readWindowDescription(block).releaseValue();
    forms::ManualClock clock;
    std::size_t pictureBytes = 0;
    for (const auto& c : description.controls)
        pictureBytes += c.picture ? c.picture->bytes.size() : 0;
    for (auto _ : state) {
        auto form = forms::Form::build(description, clock, storage);
        benchmark::DoNotOptimize(form);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureBytes));
    state.counters["picture_bytes"] = static_cast<double>(pictureBytes);
}
BENCHMARK(BuildFormAndReadPictures)->Unit(benchmark::kMillisecond);

// Paints the whole client area into an image, as a full repaint of the window does.
void paintWindow(benchmark::State& state, const char* steps)
{
    forms::ManualClock clock;
    auto velquora = app::openVelquora(clock).releaseValue();
    for (const char* p = steps; *p; ++p) {
        if (*p == 'S')
            velquora->form->click("Command1");
        if (*p == 'C')
            velquora->form->click("Command4");
    }
    QImage image(558, 408, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        velquora->window->paintClientArea(painter, image.rect());
    }
    state.counters["pixels"] = 558.0 * 408.0;
}
void PaintWindowAtStart(benchmark::State& state) { paintWindow(state, ""); }
void PaintWindowAfterStart(benchmark::State& state) { paintWindow(state, "S"); }
void PaintWindowWithCredits(benchmark::State& state) { paintWindow(state, "SC"); }
BENCHMARK(PaintWindowAtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintWindowAfterStart)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintWindowWithCredits)->Unit(benchmark::kMillisecond);

// The window opened and shown on screen, or none when it did not come up.
std::unique_ptr<app::Velquora> openShown(benchmark::State& state, forms::Clock& clock)
{
    auto velquora = app::openVelquora(clock).releaseValue();
    velquora->window->show();
    if (!QTest::qWaitForWindowExposed(velquora->window.get())) {
        state.SkipWithError("the window was not exposed");
        return nullptr;
    }
    return velquora;
}

// One click on Next, delivered as a mouse event, up to the repainted frame.
void ClickNextToRepaintedFrame(benchmark::State& state)
{
    forms::ManualClock clock;
    auto velquora = openShown(state, clock);
    if (!velquora)
        return;
    velquora->form->click("Command1");
    QWidget* next = velquora->window->widgetFor("Command2");
    for (auto _ : state) {
        QTest::mouseClick(next, Qt::LeftButton);
        velquora->window->repaint();
    }
    state.counters["pixels"] = 558.0 * 408.0;
}
BENCHMARK(ClickNextToRepaintedFrame)->Unit(benchmark::kMillisecond);

// The first showing of a card or of the credits in a freshly opened window, from the
// click to the repainted frame: its picture's pixels are made ready on the way. Each
// repetition opens a new window, so every one is a first showing.
void firstShowing(benchmark::State& state, const char* lead, const char* button)
{
    for (auto _ : state) {
        forms::ManualClock clock;
        auto velquora = openShown(state, clock);
        if (!velquora)
            return;
        velquora->window->repaint();
        for (const char* p = lead; *p; ++p)
            velquora->form->click(*p == 'S' ? "Command1" : "Command2");
        velquora->window->repaint();
        QWidget* widget = velquora->window->widgetFor(button);
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(widget, Qt::LeftButton);
        velquora->window->repaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
void FirstShowingOfCard1(benchmark::State& state) { firstShowing(state, "", "Command1"); }
void FirstShowingOfCard2(benchmark::State& state) { firstShowing(state, "S", "Command2"); }
void FirstShowingOfCard3(benchmark::State& state) { firstShowing(state, "SN", "Command2"); }
void FirstShowingOfCard4(benchmark::State& state) { firstShowing(state, "SNN", "Command2"); }
void FirstShowingOfCard5(benchmark::State& state) { firstShowing(state, "SNNN", "Command2"); }
void FirstShowingOfCredits(benchmark::State& state) { firstShowing(state, "S", "Command4"); }
#define FIRST_SHOWING(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
FIRST_SHOWING(FirstShowingOfCard1);
FIRST_SHOWING(FirstShowingOfCard2);
FIRST_SHOWING(FirstShowingOfCard3);
FIRST_SHOWING(FirstShowingOfCard4);
FIRST_SHOWING(FirstShowingOfCard5);
FIRST_SHOWING(FirstShowingOfCredits);

// Prints the console table as usual and keeps each figure's time for the goals.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(OO_None) { }
    std::map<std::string, double> milliseconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The median of the repeated first showings; the mean of the others.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime()
                * (run.time_unit == benchmark::kMillisecond ? 1.0 : run.time_unit == benchmark::kMicrosecond ? 1e-3 : 1e-6);
        }
    }
};

void printGoals(const std::map<std::string, double>& ms)
{
    struct Goal {
        const char* figure;
        double limit;
    };
    const Goal goals[] = {
        { "FirstShowingOfCard1", 8 }, { "FirstShowingOfCard2", 8 }, { "FirstShowingOfCard3", 8 },
        { "FirstShowingOfCard4", 8 }, { "FirstShowingOfCard5", 8 }, { "FirstShowingOfCredits", 8 },
        { "PaintWindowAtStart", 1 }, { "PaintWindowAfterStart", 1 }, { "PaintWindowWithCredits", 1 },
    };
    std::printf("\ngoals (first showings: median click to repainted frame; full repaints: mean)\n");
    for (const Goal& goal : goals) {
        auto it = ms.find(goal.figure);
        if (it == ms.end())
            continue;
        std::printf("  %-24s %7.3f ms   goal <= %.0f ms   %s\n", goal.figure, it->second, goal.limit,
            it->second <= goal.limit ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printGoals(reporter.milliseconds);
    return 0;
}
