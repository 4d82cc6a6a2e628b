// Start-up: the program builds Form1 from the block kept in its read-only data, which is
// the designed window with the painted pictures; a block that cannot be read is reported
// and ends the program with a failure status.

#include "app/velquora.h"
#include "forms/description_format.h"
#include "trick_window/tools/painted_form1.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Startup, EmbeddedBlockIsTheDesignedWindowWithItsPictures)
{
    const auto painted = trick_window::paintForm1();
    auto embedded = forms::readWindowDescription(app::form1Block());
    ASSERT_FALSE(embedded.isError()) << embedded.error().describe();
    EXPECT_TRUE(embedded.value() == painted.description());
    EXPECT_EQ(app::form1Block().size(), forms::writeWindowDescription(painted.description()).size());
}

TEST(Startup, EveryPictureAndTheIconAreDecodedBeforeTheWindowShows)
{
    forms::ManualClock clock;
    auto velquora = app::openVelquora(clock);
    ASSERT_FALSE(velquora.isError()) << velquora.error().describe();
    const auto& form = *velquora.value()->form;
    EXPECT_FALSE(form.icon().isNull());
    EXPECT_EQ(form.icon().size(), QSize(16, 16));
    int pictures = 0;
    for (const auto& c : form.controls())
        pictures += c.picture != nullptr;
    EXPECT_EQ(pictures, 13);
    EXPECT_EQ(form.find("Image2")->picture, nullptr);
    EXPECT_EQ(form.find("Image3")->picture, nullptr);
}

TEST(Startup, UnreadableBlockIsReportedAndEndsWithFailure)
{
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    const Case cases[] = { { "magic", 0, 0x00 }, { "end of the window", app::form1Block().size() - 1, 0x05 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> block(app::form1Block().begin(), app::form1Block().end());
        block[c.at] = c.value;
        // The report is a modal box: a timer looks for it until it is up and closes it.
        // Bounded: after some 500 looks any event loop still running is ended, so the
        // test fails instead of waiting for ever.
        QString reported;
        QTimer closer;
        int looks = 0;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported = box->text();
                box->accept();
                closer.stop();
            } else if (++looks == 500) {
                closer.stop();
                QCoreApplication::exit(-1);
            }
        });
        closer.start(10);
        EXPECT_EQ(app::runVelquora(*qApp, block), 1);
        EXPECT_TRUE(reported.contains("description")) << reported.toStdString();
        EXPECT_TRUE(reported.contains("offset")) << reported.toStdString();
    }
}

} // namespace
