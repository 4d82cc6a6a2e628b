#include "pictures/credits.h"
#include "pictures/credits_landscape.h"
#include "pictures/form1_pictures.h"

#include "formats/metafile.h"
#include "forms/picture.h"

#include "le_bytes.h"
#include "metafile_walker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <map>
#include <vector>

using le::u16At;

namespace {

const QImage& creditsBitmap()
{
    static const QImage image = pictures::paintCreditsBitmap();
    return image;
}

const pictures::Payload& creditsPayload()
{
    static const pictures::Payload payload = pictures::creditsPicture();
    return payload;
}

// The ink of the credit entries, about RGB 49, 49, 148; the pale garden never gets here.
bool isCreditBlue(QRgb c)
{
    return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) > 110 && qBlue(c) - qRed(c) >= 40;
}

// The title's fill, from dark copper (144, 64, 16) to light tan (192, 144, 112).
bool isCopper(QRgb c)
{
    return qRed(c) >= 130 && qRed(c) <= 205 && qGreen(c) >= 50 && qGreen(c) <= 155 && qBlue(c) <= 125
        && qRed(c) - qGreen(c) >= 35 && qGreen(c) - qBlue(c) >= 20;
}

int brightness(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

template<typename Predicate>
Ink inkIn(const QImage& image, const QRect& area, Predicate matches)
{
    Ink ink;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!matches(image.pixel(x, y)))
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The band of a text line: from just above its capitals down to its baseline.
QRect lineBand(int baseline) { return QRect(0, baseline - 12, 408, 13); }

const QRect TitleBox(50, 4, 312, 30); // x 50 to 361, y 4 to 33

} // namespace

TEST(CreditsBitmap, SizeAndFormat)
{
    const QImage& image = creditsBitmap();
    EXPECT_EQ(image.size(), QSize(408, 295));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

TEST(CreditsBitmap, PaintsTheSameEveryTime)
{
    EXPECT_EQ(pictures::paintCreditsBitmap(), creditsBitmap());
}

TEST(CreditsBitmap, TitleIsCopperAndStaysInItsBox)
{
    const QImage& image = creditsBitmap();
    const Ink inside = inkIn(image, TitleBox, isCopper);
    EXPECT_GT(inside.count, 1500);
    // Centred and filling the box across and down.
    EXPECT_LE(inside.left, 56);
    EXPECT_GE(inside.right, 355);
    EXPECT_LE(inside.top, 10);
    EXPECT_GE(inside.bottom, 26);

    // Both ends of the gloss: dark copper and the light tan highlight.
    auto near = [](QRgb target) {
        return [target](QRgb c) {
            return std::abs(qRed(c) - qRed(target)) + std::abs(qGreen(c) - qGreen(target))
                + std::abs(qBlue(c) - qBlue(target)) <= 24;
        };
    };
    EXPECT_GT(inkIn(image, TitleBox, near(qRgb(144, 64, 16))).count, 50);
    EXPECT_GT(inkIn(image, TitleBox, near(qRgb(192, 144, 112))).count, 50);
    EXPECT_GT(inkIn(image, TitleBox, [](QRgb c) { return brightness(c) < 40; }).count, 300) << "black outline";

    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += !TitleBox.contains(x, y) && isCopper(image.pixel(x, y));
    EXPECT_EQ(outside, 0);
}

struct CreditLineRow {
    int baseline;
    int left; // where the line's ink begins
};

class CreditLines : public ::testing::TestWithParam<CreditLineRow> { };

TEST_P(CreditLines, DarkBlueTextOnTheBaseline)
{
    const CreditLineRow row = GetParam();
    const QImage& image = creditsBitmap();
    const Ink ink = inkIn(image, QRect(0, row.baseline - 16, 408, 22), isCreditBlue);
    EXPECT_GT(ink.count, 500);
    EXPECT_NEAR(ink.left, row.left, 1);
    // Capitals and ascenders 12 to 13 pixels tall stand on the baseline: the feet make
    // the row just above it the densest, and only descenders go below.
    EXPECT_GE(ink.top, row.baseline - 13);
    EXPECT_LE(ink.top, row.baseline - 12);
    const int feet = inkIn(image, QRect(0, row.baseline - 1, 408, 1), isCreditBlue).count;
    const int below = inkIn(image, QRect(0, row.baseline, 408, 1), isCreditBlue).count;
    EXPECT_GT(feet, 50);
    EXPECT_LT(below * 4, feet);
}

// Names and "E-mail :-" lines start at the margin; second addresses under the first.
INSTANTIATE_TEST_SUITE_P(Entries, CreditLines,
    ::testing::Values(CreditLineRow { 88, 7 }, CreditLineRow { 110, 7 }, CreditLineRow { 131, 82 },
        CreditLineRow { 174, 7 }, CreditLineRow { 196, 7 }, CreditLineRow { 217, 82 }, CreditLineRow { 261, 7 },
        CreditLineRow { 282, 7 }),
    [](const auto& info) { return "Baseline" + std::to_string(info.param.baseline); });

TEST(CreditsBitmap, SecondAddressesStartWhereTheFirstOnesDo)
{
    const QImage& image = creditsBitmap();
    for (const auto& [first, second] : { std::pair { 110, 131 }, std::pair { 196, 217 } }) {
        // The first address begins after the gap that follows "E-mail :-".
        const Ink label = inkIn(image, QRect(0, first - 12, 78, 13), isCreditBlue);
        const Ink address = inkIn(image, QRect(label.right + 3, first - 12, 408, 13), isCreditBlue);
        const Ink under = inkIn(image, lineBand(second), isCreditBlue);
        EXPECT_NEAR(address.left, 84, 4) << first;
        EXPECT_NEAR(under.left, address.left, 1) << second;
    }
}

TEST(CreditsBitmap, BlankLinesSeparateTheEntries)
{
    for (const int baseline : { 153, 239 })
        EXPECT_EQ(inkIn(creditsBitmap(), lineBand(baseline), isCreditBlue).count, 0) << baseline;
}

TEST(CreditsBitmap, NoTextReachesTheEdges)
{
    const QImage& image = creditsBitmap();
    const Ink all = inkIn(image, image.rect(), isCreditBlue);
    EXPECT_EQ(all.left, 7);
    EXPECT_LE(all.right, 400);
    EXPECT_LE(all.bottom, 290);
    EXPECT_GE(all.top, 40) << "no blue above the entries";
}

TEST(CreditsLandscape, IsPaleSoTextReadsOverIt)
{
    const QImage land = pictures::paintCreditsLandscape(408, 295);
    long long sum = 0;
    int darkest = 255;
    for (int y = 0; y < land.height(); ++y) {
        for (int x = 0; x < land.width(); ++x) {
            sum += brightness(land.pixel(x, y));
            darkest = std::min(darkest, brightness(land.pixel(x, y)));
        }
    }
    EXPECT_GT(sum / (408 * 295), 200);
    EXPECT_GT(darkest, 130);
    EXPECT_EQ(inkIn(land, land.rect(), isCreditBlue).count, 0);
    EXPECT_EQ(inkIn(land, land.rect(), isCopper).count, 0);

    // Nearly white sky above the middle of the card.
    long long sky = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 150; x < 250; ++x)
            sky += brightness(land.pixel(x, y));
    EXPECT_GT(sky / (20 * 100), 238);
}

namespace {

// The metafile's records by function number: where each one's parameters begin.
std::map<std::uint16_t, std::size_t> recordParameters(const pictures::Payload& payload)
{
    std::map<std::uint16_t, std::size_t> found;
    for (const auto& record : test_support::walkMetafile(payload))
        found[record.function] = record.offset + 6;
    return found;
}

} // namespace

TEST(CreditsPicture, StoredHeaderAndLayout)
{
    const pictures::Payload& payload = creditsPayload();
    ASSERT_EQ(payload.size(), 361234u);
    EXPECT_EQ(u16At(payload, 0) | std::uint32_t(u16At(payload, 2)) << 16, forms::metafile::PlaceableKey);
    EXPECT_EQ(u16At(payload, 10), 5670);
    EXPECT_EQ(u16At(payload, 12), 4095);
    EXPECT_EQ(u16At(payload, 14), 1440);

    const auto records = recordParameters(payload);
    ASSERT_TRUE(records.contains(forms::metafile::SetWindowOrg));
    ASSERT_TRUE(records.contains(forms::metafile::SetWindowExt));
    ASSERT_TRUE(records.contains(forms::metafile::DibStretchBlt));
    ASSERT_TRUE(records.contains(forms::metafile::Eof));
    // Parameters are stored last first: y before x, height before width.
    const std::size_t org = records.at(forms::metafile::SetWindowOrg);
    EXPECT_EQ(u16At(payload, org), 35);
    EXPECT_EQ(u16At(payload, org + 2), 64);
    const std::size_t ext = records.at(forms::metafile::SetWindowExt);
    EXPECT_EQ(u16At(payload, ext), 274);
    EXPECT_EQ(u16At(payload, ext + 2), 379);
    const std::size_t blt = records.at(forms::metafile::DibStretchBlt) + 4;
    const std::vector<std::uint16_t> rectangles { 295, 408, 0, 0, 273, 378, 35, 64 };
    for (std::size_t i = 0; i < rectangles.size(); ++i)
        EXPECT_EQ(u16At(payload, blt + i * 2), rectangles[i]) << "stretch parameter " << i;
}

TEST(CreditsPicture, StoredBitmapDecodesToThePaintedOne)
{
    const pictures::Payload& payload = creditsPayload();
    const auto records = recordParameters(payload);
    ASSERT_TRUE(records.contains(forms::metafile::DibStretchBlt));
    const std::size_t dibStart = records.at(forms::metafile::DibStretchBlt) + 20;
    constexpr std::size_t DibBytes = 40 + 1224 * 295; // rows of 408 × 3 bytes, already whole words
    ASSERT_LE(dibStart + DibBytes, payload.size());
    const std::span<const std::uint8_t> dib(payload.data() + dibStart, DibBytes);

    // 24 bits per pixel, and the image size field holds the exact size of the rows.
    EXPECT_EQ(u16At(payload, dibStart + 14), 24);
    EXPECT_EQ(u16At(payload, dibStart + 20) | std::uint32_t(u16At(payload, dibStart + 22)) << 16, 1224u * 295);

    auto decoded = forms::decodeDib(dib, dibStart);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    EXPECT_EQ(decoded.value().convertToFormat(QImage::Format_RGB32), creditsBitmap());
}

TEST(CreditsPicture, PlaysBackAsTheCardScaledIntoItsFrame)
{
    auto picture = forms::Picture::read(creditsPayload());
    ASSERT_FALSE(picture.isError()) << picture.error().describe();
    EXPECT_EQ(picture.value()->frameTwips(), QSize(5670, 4095));

    // At 15 twips to the pixel the frame is 378 × 273. The bitmap fills it but for one
    // logical unit (about a pixel) along the right and bottom edges.
    QImage shown(378, 273, QImage::Format_RGB32);
    const QRgb background = qRgb(255, 0, 255);
    shown.fill(background);
    {
        QPainter painter(&shown);
        picture.value()->paint(painter, QRectF(0, 0, 378, 273));
    }
    for (int y = 0; y < 270; ++y)
        ASSERT_NE(shown.pixel(375, y), background) << y;
    for (int x = 0; x < 375; ++x)
        ASSERT_NE(shown.pixel(x, 270), background) << x;
    int uncovered = 0;
    for (int y = 0; y < 273; ++y)
        uncovered += shown.pixel(377, y) == background;
    EXPECT_GT(uncovered, 260);

    // The destination takes 378 of the window's 379 units across and 273 of 274 down, so
    // the card shows at 377 × 272: compare averages over 8 × 8 blocks with the card
    // scaled to that size.
    const QImage expected = creditsBitmap().scaled(377, 272, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double worst = 0;
    for (int by = 0; by + 8 <= 272; by += 8) {
        for (int bx = 0; bx + 8 <= 376; bx += 8) {
            long long a = 0, b = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    a += brightness(shown.pixel(x, y));
                    b += brightness(expected.pixel(x, y));
                }
            worst = std::max(worst, std::abs(double(a - b)) / 64);
        }
    }
    EXPECT_LT(worst, 24);
    // The credit text survives the scaling as dark blue.
    EXPECT_GT(inkIn(shown, QRect(0, 60, 378, 210), isCreditBlue).count, 1500);
}
