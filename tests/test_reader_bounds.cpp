// Reading and playing any payload once uses at most 4 times its size plus 64 MiB of
// memory and work in proportion to its size. Checked by counting work (bytes decoded,
// bytes compared, records played, points stroked), never by the clock, on every input a
// fuzz run or an attacker ever found, kept in tests/data.

#include "formats/description_format.h"
#include "formats/metafile.h"
#include "forms/form.h"
#include "forms/picture.h"
#include "metafile_builder.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using forms::Picture;
using test_support::VectorPicture;

constexpr std::size_t BoundSlack = std::size_t(64) << 20;

std::filesystem::path dataDir(const char* target) { return std::filesystem::path(VELQUORA_TEST_DATA) / target; }

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A missing folder lists nothing, as an empty one does; KeptFolder fails on either.
std::vector<std::string> keptInputs(const char* target)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir(target), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string testName(const std::string& file)
{
    std::string name;
    for (char c : file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Plays onto a canvas the size the fuzz target uses.
Picture::PlayWork play(const Picture& picture, QImage* shown = nullptr, QSize size = QSize(64, 48))
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    Picture::PlayWork work;
    {
        QPainter painter(&canvas);
        picture.paint(painter, QRectF(QPointF(0, 0), size), &work);
    }
    if (shown)
        *shown = canvas;
    return work;
}

// The window's client area.
constexpr QSize ClientArea(558, 408);
constexpr std::size_t ClientPixels = 558 * 408;

// Paints from a rendering at the picture's own frame size, as an Image that does not
// stretch shows it.
Picture::PlayWork paintAtFrameSize(const Picture& picture)
{
    QImage client(ClientArea, QImage::Format_RGB32);
    client.fill(Qt::white);
    QPainter painter(&client);
    Picture::PlayWork work;
    picture.paintRendered(painter, QRectF(QPointF(0, 0), QSizeF(picture.frameTwips()) / double(forms::TwipsPerPixel)), &work);
    return work;
}

std::shared_ptr<const Picture> readOrFail(const Bytes& payload)
{
    auto picture = Picture::read(payload);
    EXPECT_FALSE(picture.isError()) << picture.error().describe();
    return picture.isError() ? nullptr : picture.value();
}

class KeptPicture : public ::testing::TestWithParam<std::string> { };

TEST_P(KeptPicture, ReadsAndPlaysWithinTheBound)
{
    const Bytes payload = readFile(dataDir("fuzz_picture") / GetParam());
    auto picture = Picture::read(payload);
    if (picture.isError())
        return; // rejected with its reason: nothing decoded, nothing played
    const auto& read = picture.value()->readWork();
    EXPECT_LE(read.decodedBytes, 4 * payload.size() + BoundSlack);
    EXPECT_LE(read.bitmapBytesCompared, payload.size());
    const auto played = play(*picture.value());
    EXPECT_LE(played.recordsPlayed, payload.size() / 6);
    EXPECT_LE(played.pointsStroked, payload.size() / 4);
    EXPECT_LE(played.dashedPointsStroked, played.pointsStroked);
    EXPECT_LE(played.charactersDrawn, payload.size());
    EXPECT_LE(played.mostPixelsHeld, 64u * 48);
    // As an Image that does not stretch shows it: at its own frame size, from the corner
    // of the window's client area.
    const auto shown = paintAtFrameSize(*picture.value());
    EXPECT_LE(shown.mostPixelsHeld, 2 * ClientPixels);
    EXPECT_LE(shown.pixelsAllocated, (shown.recordsPlayed + 1) * ClientPixels);
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPicture, ::testing::ValuesIn(keptInputs("fuzz_picture")),
    [](const auto& info) { return testName(info.param); });

class KeptDescription : public ::testing::TestWithParam<std::string> { };

// Every description seed reads, so the fuzzer starts from valid blocks and reaches the
// write and read-back check.
TEST_P(KeptDescription, ReadsAndWritesBackTheSame)
{
    const Bytes block = readFile(dataDir("fuzz_description") / GetParam());
    auto read = forms::readWindowDescription(block);
    ASSERT_FALSE(read.isError()) << read.error().describe();
    const Bytes rewritten = forms::writeWindowDescription(read.value()); // the read-back points into it
    auto reread = forms::readWindowDescription(rewritten);
    ASSERT_FALSE(reread.isError()) << reread.error().describe();
    EXPECT_TRUE(reread.value() == read.value());
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptDescription, ::testing::ValuesIn(keptInputs("fuzz_description")),
    [](const auto& info) { return testName(info.param); });

// The tables above have one row per kept input, so a folder emptied, moved or misnamed
// would leave them nothing to check.
class KeptFolder : public ::testing::TestWithParam<const char*> { };

TEST_P(KeptFolder, HoldsInputs)
{
    EXPECT_FALSE(keptInputs(GetParam()).empty()) << dataDir(GetParam()) << " holds no input";
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFolder, ::testing::Values("fuzz_description", "fuzz_picture"),
    [](const auto& info) { return std::string(info.param); });

// A zig-zag of 8192 points across the whole coordinate range, drawn with a dash-dot-dot
// pen 90 units wide in a window of 1 x 1 units: dashing it took 660 MB.
TEST(PictureBounds, WideDashedPenStrokesSolid)
{
    auto picture = readOrFail(readFile(dataDir("fuzz_picture") / "wide-dashed-zigzag"));
    ASSERT_TRUE(picture);
    const auto played = play(*picture);
    EXPECT_EQ(played.pointsStroked, 8192u);
    EXPECT_EQ(played.dashedPointsStroked, 0u);
}

// Ten 64 x 1 bitmaps drawn 1 unit wide and 32767 tall in a window of 1 x 1 units, in a
// 57 x 41 box: reduced for their whole destination, they made images of 57 x 1.3 million
// pixels (30 s and 648 MiB). Only the part in the box is reduced now.
TEST(PictureBounds, StretchedBitmapsAreReducedOnlyWhereOnView)
{
    auto picture = readOrFail(readFile(dataDir("fuzz_picture") / "stretched-thin-bitmaps"));
    ASSERT_TRUE(picture);
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const QRectF box(2, 3, 57, 41);
    Picture::PlayWork played;
    picture->paint(painter, box, &played);
    EXPECT_EQ(played.pixelsAllocated, 10u * 57 * 41);
    EXPECT_EQ(played.mostPixelsHeld, 57u * 41);
    Picture::PlayWork rendered;
    picture->paintRendered(painter, box, &rendered);
    EXPECT_EQ(rendered.pixelsAllocated, 11u * 57 * 41); // the rendering, then each bitmap
    EXPECT_EQ(rendered.mostPixelsHeld, 2u * 57 * 41);
    // The bitmaps are drawn: the box is not left white.
    EXPECT_NE(canvas.pixel(30, 20), qRgb(255, 255, 255));
}

// An empty picture whose frame is 32767 pixels square: rendered at its own size it made
// an image of 4.1 GB. Its rendering now covers the client area it lies in.
TEST(PictureBounds, HugeFrameRendersOnlyTheClientArea)
{
    auto picture = readOrFail(readFile(dataDir("fuzz_picture") / "empty-huge-frame"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frameTwips(), QSize(32767 * 15, 32767 * 15));
    const auto work = paintAtFrameSize(*picture);
    EXPECT_EQ(work.pixelsAllocated, ClientPixels);
    EXPECT_EQ(work.mostPixelsHeld, ClientPixels);
}

struct FarRow {
    const char* name;
    QRectF target;
    qreal ratio;
};

class FarTarget : public ::testing::TestWithParam<FarRow> { };

// Targets far larger than any device, and far off it, in device pixels past the range of
// int: painting costs what the 64 x 48 canvas shows, and converts no coordinate out of
// range (the sanitizer build traps such a conversion).
TEST_P(FarTarget, CostsOnlyWhatIsOnView)
{
    const auto& row = GetParam();
    auto picture = readOrFail(readFile(dataDir("fuzz_picture") / "stretched-thin-bitmaps"));
    ASSERT_TRUE(picture);
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(row.ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const std::size_t onView = 64 * 48;
    Picture::PlayWork played;
    picture->paint(painter, row.target, &played);
    EXPECT_LE(played.mostPixelsHeld, onView);
    Picture::PlayWork rendered;
    picture->paintRendered(painter, row.target, &rendered);
    EXPECT_LE(rendered.mostPixelsHeld, 2 * onView);
    EXPECT_LE(rendered.pixelsAllocated, 11 * onView);
}

INSTANTIATE_TEST_SUITE_P(Targets, FarTarget,
    ::testing::Values(FarRow { "box", QRectF(2, 3, 57, 41), 1 },
        FarRow { "frameAtTwiceTheRatio", QRectF(0, 0, 65536, 65536), 2 },
        FarRow { "aroundTheCanvas", QRectF(-1e6, -1e6, 2e6, 2e6), 1.5 },
        FarRow { "widerThanInt", QRectF(-3e9, 0, 6e9, 41), 1 },
        FarRow { "farOffTheCanvas", QRectF(5e9, 5e9, 57, 41), 1 }),
    test_support::RowName {});

struct PenRow {
    const char* name;
    std::uint16_t style;
    std::int16_t width;
    int windowUnits; // across and down, shown on 100 x 100 pixels
    bool dashed;
};

class PenStyleByWidth : public ::testing::TestWithParam<PenRow> { };

// Dashed and dotted styles hold only for pens one device unit wide or less.
TEST_P(PenStyleByWidth, DashesOnlyThinPens)
{
    const auto& row = GetParam();
    const int u = row.windowUnits;
    VectorPicture p(QRect(0, 0, u, u));
    p.pen(row.style, row.width, qRgb(0, 0, 0));
    p.select(0);
    p.brush(1, 0); // hollow
    p.select(1);
    p.polygon({ QPoint(u / 10, u / 2), QPoint(u * 9 / 10, u / 2) });
    auto picture = readOrFail(p.finish(2));
    ASSERT_TRUE(picture);
    QImage shown;
    const auto played = play(*picture, &shown, QSize(100, 100));
    EXPECT_EQ(played.pointsStroked, 2u);
    EXPECT_EQ(played.dashedPointsStroked, row.dashed ? 2u : 0u);
    // Along the middle of the line a solid pen leaves no gap and a dashed one does.
    int gaps = 0;
    for (int x = 20; x <= 80; ++x)
        gaps += qGray(shown.pixel(x, 50)) > 128;
    EXPECT_EQ(gaps > 0, row.dashed) << gaps << " gaps";
}

INSTANTIATE_TEST_SUITE_P(Pens, PenStyleByWidth,
    ::testing::Values(PenRow { "dashWidthZero", 1, 0, 100, true },
        PenRow { "dotOneDeviceUnit", 2, 1, 100, true },
        PenRow { "dashOneUnitHalfAPixel", 1, 1, 200, true },
        PenRow { "dashTwoDeviceUnits", 1, 2, 100, false },
        PenRow { "dashDotDotOneUnitTenPixels", 4, 1, 10, false },
        PenRow { "solidWide", 0, 5, 100, false }),
    test_support::RowName {});

// Three polygons of 8000 points: the third is past the 16384 points a paint may stroke,
// and only its fill is drawn.
TEST(PictureBounds, StrokingStopsAtItsLimitPerPaint)
{
    VectorPicture p(QRect(0, 0, 100, 100));
    p.pen(0, 3, qRgb(0, 0, 0));
    p.select(0);
    std::vector<QPoint> zigzag;
    for (int i = 0; i < 8000; ++i)
        zigzag.push_back(QPoint(i % 100, i % 2 == 0 ? 0 : 99));
    for (int i = 0; i < 3; ++i)
        p.polygon(zigzag);
    auto picture = readOrFail(p.finish(1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(play(*picture).pointsStroked, 2u * 8000);
}

// 20000 characters of text in one record: a megabyte of such text took seconds to draw,
// glyph by glyph; a paint draws at most 16384 characters.
TEST(PictureBounds, TextStopsAtItsLimitPerPaint)
{
    auto picture = readOrFail(readFile(dataDir("fuzz_picture") / "long-texts"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(play(*picture).charactersDrawn, 16384u);
}

Bytes oneByOneBitmap(QRgb colour)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, colour);
    return forms::encodeDib(pixel, 24);
}

// 1024 stretch records, each with its own 1 x 1 bitmap: compared with each other they
// took half a million comparisons; by hash, none.
TEST(PictureBounds, DistinctBitmapsAreNotComparedWithEachOther)
{
    const Bytes payload = readFile(dataDir("fuzz_picture") / "distinct-bitmaps");
    auto picture = readOrFail(payload);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->readWork().bitmapBytesCompared, 0u);
    EXPECT_EQ(play(*picture).recordsPlayed, 1024u);
}

// The same bitmap drawn 1024 times is compared once a record, with the one decoded.
TEST(PictureBounds, RepeatedBitmapIsComparedOnceARecord)
{
    const Bytes dib = oneByOneBitmap(qRgb(10, 20, 30));
    forms::metafile::MetafileWriter writer;
    for (int i = 0; i < 1024; ++i)
        writer.dibStretchBlt(forms::metafile::SrcCopy, QRect(0, 0, 1, 1), QRect(i % 32, i / 32, 1, 1), dib);
    auto picture = readOrFail(writer.finish(32, 32));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->readWork().bitmapBytesCompared, 1023 * dib.size());
}

// SAVEDC records are 6 bytes each and each took 120 decoded: a picture may hold 32768
// records, EOF included.
TEST(PictureBounds, RecordsPastTheLimitAreRejected)
{
    auto over = Picture::read(readFile(dataDir("fuzz_picture") / "savedc-over-limit"));
    ASSERT_TRUE(over.isError());
    EXPECT_EQ(over.error().message, "metafile has more records than the limit of 32768");
    EXPECT_EQ(over.error().offset, 22u + 18 + 32768 * 6);

    forms::metafile::MetafileWriter writer;
    for (int i = 0; i < 32767; ++i)
        writer.saveDC();
    const Bytes atLimit = writer.finish(32, 32);
    auto picture = readOrFail(atLimit);
    ASSERT_TRUE(picture);
    EXPECT_LE(picture->readWork().decodedBytes, 4 * atLimit.size() + BoundSlack);
    EXPECT_EQ(play(*picture).recordsPlayed, 32767u);
}

} // namespace
