// Start-up: the program builds Form1 from the block kept in its read-only data, which is
// the designed window with the painted pictures; a block that cannot be read is reported
// and ends the program with a failure status.

#include "app/velquora.h"
#include "formats/description_format.h"
#include "trick_window/tools/painted_form1.h"

#include "row_name.h"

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

TEST(Startup, EveryPictureIsReadAndTheIconDecodedBeforeTheWindowShows)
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

// The pictures' pixels wait for their first paint: at start only the instructions are
// seen (card 1 and the face lie wholly beneath them), after Start card 1 and the face.
TEST(Startup, PicturesNeverShownAreNeverConverted)
{
    forms::ManualClock clock;
    auto opened = app::openVelquora(clock);
    ASSERT_FALSE(opened.isError()) << opened.error().describe();
    auto& velquora = *opened.value();
    auto converted = [&] {
        std::string names;
        for (const auto& c : velquora.form->controls()) {
            if (c.picture && c.picture->pixelsReady())
                names += (names.empty() ? "" : " ") + c.name;
        }
        return names;
    };
    EXPECT_EQ(converted(), "");
    velquora.window->show();
    velquora.window->grab();
    EXPECT_EQ(converted(), "Image1");
    velquora.form->click("Command1");
    velquora.window->grab();
    EXPECT_EQ(converted(), "Image1 big1 Image5");
    velquora.form->click("Command4");
    velquora.window->grab();
    EXPECT_EQ(converted(), "Image4 Image1 big1 Image5");
}

// Where the bitmap header of a control's picture starts inside the block.
std::size_t bitmapHeaderIn(std::span<const std::uint8_t> block, const char* control)
{
    auto description = forms::readWindowDescription(block);
    for (const auto& c : description.value().controls) {
        if (c.name != control || !c.picture)
            continue;
        const auto bytes = c.picture->bytes;
        // The 40-byte information header follows the stretch record's parameters.
        for (std::size_t at = 0; at + 16 <= bytes.size(); at += 2) {
            if (bytes[at] == 40 && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 0 && bytes[at + 12] == 1
                && bytes[at + 13] == 0)
                return static_cast<std::size_t>(bytes.data() - block.data()) + at;
        }
    }
    throw std::runtime_error(std::string("no bitmap in the picture of ") + control);
}

struct BadPictureRow {
    const char* name;   // the control whose picture is damaged
    std::size_t field;  // from the bitmap header's start
    std::uint8_t value;
    const char* error;
};

class BadPictureNeverShown : public ::testing::TestWithParam<BadPictureRow> { };

// A picture is checked in full before the window shows, whether or not it is ever
// painted: a bad bitmap header in a picture nobody sees still stops the start.
TEST_P(BadPictureNeverShown, StillStopsTheStart)
{
    const BadPictureRow& c = GetParam();
    std::vector<std::uint8_t> block(app::form1Block().begin(), app::form1Block().end());
    const std::size_t header = bitmapHeaderIn(block, c.name);
    block[header + c.field] = c.value;
    forms::ManualClock clock;
    auto opened = app::openVelquora(clock, block);
    ASSERT_TRUE(opened.isError());
    EXPECT_EQ(opened.error().message, c.error);
}

INSTANTIATE_TEST_SUITE_P(Startup, BadPictureNeverShown,
    ::testing::Values(BadPictureRow { "big5", 14, 5, "picture of big5: bitmap bit count is not 24, 8 or 4" },
        BadPictureRow { "sm3", 8, 0x7F, "picture of sm3: bitmap pixels run past the end of the data" },
        BadPictureRow { "Image4", 16, 1, "picture of Image4: bitmap is compressed" }),
    test_support::RowName {});

} // namespace
