#include "velquora.h"

#include "formats/description_format.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <vector>

extern "C" {
extern const std::uint8_t velquora_form1_block[];
extern const std::uint64_t velquora_form1_block_size;
}

namespace app {

std::span<const std::uint8_t> form1Block()
{
    return { velquora_form1_block, static_cast<std::size_t>(velquora_form1_block_size) };
}

forms::ErrorOr<std::unique_ptr<Velquora>> openVelquora(forms::Clock& clock, std::span<const std::uint8_t> block)
{
    // The pictures take their pixels from the block when they are first painted. The
    // program's own block lies in its read-only data for the whole run: nothing to keep
    // alive. Any other block is copied, so that it lasts as long as the window.
    std::shared_ptr<const void> storage;
    if (block.data() == form1Block().data()) {
        storage = std::shared_ptr<const void>(block.data(), [](const void*) { });
    } else {
        auto copy = std::make_shared<const std::vector<std::uint8_t>>(block.begin(), block.end());
        block = *copy;
        storage = std::move(copy);
    }
    auto description = TRY(forms::readWindowDescription(block));
    auto velquora = std::make_unique<Velquora>();
    velquora->form = TRY(forms::Form::build(description, clock, storage));
    velquora->procedures = std::make_unique<trick_window::Form1>(*velquora->form);
    trick_window::bindForm1(*velquora->form, *velquora->procedures);
    velquora->window = std::make_unique<forms::FormWindow>(*velquora->form);
    return velquora;
}

int runVelquora(QApplication& application, std::span<const std::uint8_t> block)
{
    forms::SteadyClock clock;
    auto velquora = openVelquora(clock, block);
    if (velquora.isError()) {
        QMessageBox::critical(nullptr, "Velquora",
            QString::fromStdString("The window could not be built from its description: "
                + velquora.error().describe() + "."));
        return 1;
    }
    velquora.value()->window->show();
    return application.exec();
}

} // namespace app
