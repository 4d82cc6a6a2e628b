// Checks files made from our resources by other tools: the compiled resource file
// (--res=FILE) and a PNG of the icon (--png=FILE), against the window icon itself.

#include "res_reader.h"

#include "formats/icon.h"
#include "pictures/form1_pictures.h"
#include "tests/run_tests.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_resPath;
std::string g_pngPath;

using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// Reads four bytes as a little-endian value, so bytes 01 02 03 04 at `at` give 0x04030201; `at()`
// throws std::out_of_range when fewer than four bytes remain.
std::uint32_t u32At(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (b.at(at + 3) << 24));
}

// A text value as stored: UTF-16 with its NUL.
Bytes utf16z(const std::u16string& text)
{
    Bytes out;
    // Low byte first, so u"A" becomes 41 00, and with the NUL appended below, 41 00 00 00.
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.insert(out.end(), { 0, 0 });
    return out;
}

// Casts each UTF-16 unit to char, so the result reads correctly only for ASCII; it is used only to
// label failure messages.
std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// SetUp reads and parses the file again for each test, and a failed ASSERT there stops that test
// before its body runs.
class CompiledResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(g_resPath.empty()) << "pass --res=FILE";
        Bytes file = readAll(g_resPath);
        ASSERT_FALSE(file.empty()) << "cannot read " << g_resPath;
        auto read = packaging::readResFile(file);
        ASSERT_FALSE(read.isError()) << read.error().describe();
        resources = read.releaseValue();
    }

    // Matches numbered ids only: an entry whose type or name is a string never matches, even if
    // its number field is equal. Returns the first match, or nullptr when there is none.
    const packaging::Resource* find(std::uint16_t type, std::uint16_t name) const
    {
        for (const auto& r : resources) {
            if (r.type.text.empty() && r.type.number == type && r.name.text.empty() && r.name.number == name)
                return &r;
        }
        return nullptr;
    }

    // Holds entries in file order, without a leading empty entry, which readResFile drops.
    std::vector<packaging::Resource> resources;
};

TEST_F(CompiledResources, HoldsTheIconItsGroupAndTheVersionBlock)
{
    // Exactly three entries, so an extra resource fails here even when the three looked up below
    // are all present.
    ASSERT_EQ(resources.size(), 3u);
    const Bytes icon = pictures::windowIcon();

    const auto* image = find(3, 30001);
    ASSERT_NE(image, nullptr) << "icon 30001";
    EXPECT_EQ(image->language, 0);
    // The image resource must equal the window icon's bytes from offset 22 to the end.
    EXPECT_EQ(image->data, Bytes(icon.begin() + 22, icon.end()));

    const auto* group = find(14, 1);
    ASSERT_NE(group, nullptr) << "icon group 1";
    EXPECT_EQ(group->language, 0);
    const Bytes expectedGroup = { 0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 8, 0, 0x68, 0x05, 0, 0, 0x31, 0x75 };
    EXPECT_EQ(group->data, expectedGroup);

    const auto* version = find(16, 1);
    ASSERT_NE(version, nullptr) << "version 1";
    EXPECT_EQ(version->language, 0x0409);
}

TEST_F(CompiledResources, VersionBlockFields)
{
    const auto* version = find(16, 1);
    ASSERT_NE(version, nullptr);
    // readVersionBlock fails on nesting deeper than its limit, on a node type other than 0 or 1,
    // or on bytes left after the root.
    auto read = packaging::readVersionBlock(version->data);
    ASSERT_FALSE(read.isError()) << read.error().describe();
    const packaging::VersionNode& root = read.value();
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");

    const Bytes& fixed = root.value;
    // The fixed value is 13 four-byte fields at offsets 0 through 48, each read with u32At.
    ASSERT_EQ(fixed.size(), 52u);
    struct Field {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    const Field fields[] = {
        { "signature", 0, 0xFEEF04BD },
        { "structure version", 4, 0x00010000 },
        { "file version, high", 8, 0x00010000 },
        { "file version, low", 12, 0 },
        { "product version, high", 16, 0x00010000 },
        { "product version, low", 20, 0 },
        { "flags mask", 24, 0 },
        { "flags", 28, 0 },
        { "operating system", 32, 4 },
        { "file type", 36, 1 },
        { "file subtype", 40, 0 },
        { "date, high", 44, 0 },
        { "date, low", 48, 0 },
    };
    for (const Field& f : fields)
        EXPECT_EQ(u32At(fixed, f.at), f.value) << f.name;

    // Children are checked by position, so VarFileInfo must come before StringFileInfo.
    ASSERT_EQ(root.children.size(), 2u);
    const auto& varInfo = root.children[0];
    EXPECT_EQ(varInfo.key, u"VarFileInfo");
    ASSERT_EQ(varInfo.children.size(), 1u);
    EXPECT_EQ(varInfo.children[0].key, u"Translation");
    EXPECT_EQ(varInfo.children[0].type, 0);
    EXPECT_EQ(varInfo.children[0].value, (Bytes { 0x09, 0x04, 0xB0, 0x04 }));

    const auto& stringInfo = root.children[1];
    EXPECT_EQ(stringInfo.key, u"StringFileInfo");
    ASSERT_EQ(stringInfo.children.size(), 1u);
    const auto& table = stringInfo.children[0];
    EXPECT_EQ(table.key, u"040904B0");

    const std::pair<std::u16string, std::u16string> strings[] = {
        { u"CompanyName", u"Orbenski" },
        { u"FileDescription", u"Shows the number you think" },
        { u"ProductName", u"Velquora" },
        { u"FileVersion", u"1.00" },
        { u"ProductVersion", u"1.00" },
        { u"InternalName", u"Velquora" },
        { u"OriginalFilename", u"Velquora.exe" },
    };
    // Count and order must match exactly, so a reordered or extra string fails here.
    ASSERT_EQ(table.children.size(), std::size(strings));
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        const auto& node = table.children[i];
        EXPECT_EQ(node.key, strings[i].first) << "string " << i;
        // Type 1 marks a text value, whose length readNode counts in UTF-16 units, so the value
        // holds the string with its NUL in the form utf16z builds.
        EXPECT_EQ(node.type, 1) << narrow(strings[i].first);
        EXPECT_EQ(node.value, utf16z(strings[i].second)) << narrow(strings[i].first);
    }
}

// A PNG made from the icon by any tool shows the same pixels, transparent outside the disc.
TEST(IconPng, ShowsTheWindowIcon)
{
    ASSERT_FALSE(g_pngPath.empty()) << "pass --png=FILE";
    QImage png(QString::fromStdString(g_pngPath));
    ASSERT_FALSE(png.isNull()) << "cannot read " << g_pngPath;
    // Converting to ARGB32 lets pixel() return values comparable with the icon's, whatever format
    // the PNG was saved in.
    png = png.convertToFormat(QImage::Format_ARGB32);
    auto icon = forms::readIcon(pictures::windowIcon());
    ASSERT_FALSE(icon.isError()) << icon.error().describe();
    const QImage& expected = icon.value();
    ASSERT_EQ(png.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            QRgb want = expected.pixel(x, y);
            QRgb got = png.pixel(x, y);
            EXPECT_EQ(qAlpha(got), qAlpha(want)) << x << ", " << y;
            // Colour is compared only where the icon is not fully transparent; under alpha 0 only
            // the alpha has to match.
            if (qAlpha(want) != 0) {
                EXPECT_EQ(got, want) << x << ", " << y;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The application exists before any test reads an image, and before gtest's flags are removed
    // from argv.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // This runs after InitGoogleTest, so it sees only the arguments gtest left in argv; when a
    // flag is repeated, the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--res=", 6) == 0)
            g_resPath = argv[i] + 6;
        else if (std::strncmp(argv[i], "--png=", 6) == 0)
            g_pngPath = argv[i] + 6;
    }
    return test_support::runTests();
}
