// In-process figures: reading the description block, decoding the pictures, painting the
// window in its three looks, and one click from event to repainted frame.
#include "app/velquora.h"
#include "forms/description_format.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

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

void BuildFormAndDecodePictures(benchmark::State& state)
{
    auto description = forms::readWindowDescription(app::form1Block()).releaseValue();
    forms::ManualClock clock;
    std::size_t pictureBytes = 0;
    for (const auto& c : description.controls)
        pictureBytes += c.picture ? c.picture->bytes.size() : 0;
    for (auto _ : state) {
        auto form = forms::Form::build(description, clock);
        benchmark::DoNotOptimize(form);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureBytes));
    state.counters["picture_bytes"] = static_cast<double>(pictureBytes);
}
BENCHMARK(BuildFormAndDecodePictures)->Unit(benchmark::kMillisecond);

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

// One click on Next, delivered as a mouse event, up to the repainted frame.
void ClickNextToRepaintedFrame(benchmark::State& state)
{
    forms::ManualClock clock;
    auto velquora = app::openVelquora(clock).releaseValue();
    velquora->window->show();
    if (!QTest::qWaitForWindowExposed(velquora->window.get())) {
        state.SkipWithError("the window was not exposed");
        return;
    }
    velquora->form->click("Command1");
    QWidget* next = velquora->window->widgetFor("Command2");
    for (auto _ : state) {
        QTest::mouseClick(next, Qt::LeftButton);
        velquora->window->repaint();
    }
    state.counters["pixels"] = 558.0 * 408.0;
}
BENCHMARK(ClickNextToRepaintedFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
