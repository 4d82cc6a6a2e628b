/*
 * Maps each Typeface to a QFont built from one DejaVu file: typeface() takes the FaceFiles row at
 * the enum's position, loadedFamily() registers that file with Qt's font database on first use and
 * remembers its family name, and the font then gets the requested pixel size and the row's weight
 * and slant. The enum's order must match the rows of FaceFiles.
 */
#include "typefaces.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <mutex>

namespace pictures {

namespace {

struct FaceFile {
    const char* file;
    const char* package;
    const char* family; // among the families the file names, the one that means this face
    bool bold;
    bool oblique;
};

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";

constexpr std::array<FaceFile, 5> FaceFiles { {
    { "DejaVuSans.ttf", "fonts-dejavu-core", "DejaVu Sans", false, false },
    { "DejaVuSans-Bold.ttf", "fonts-dejavu-core", "DejaVu Sans", true, false },
    { "DejaVuSans-BoldOblique.ttf", "fonts-dejavu-extra", "DejaVu Sans", true, true },
    { "DejaVuSerif.ttf", "fonts-dejavu-core", "DejaVu Serif", false, false },
    { "DejaVuSerifCondensed-Bold.ttf", "fonts-dejavu-extra", "DejaVu Serif Condensed", true, false },
} };

// Loads the file once per process and gives the family to ask for.
QString loadedFamily(const FaceFile& face)
{
    static std::mutex mutex;
    static std::array<QString, FaceFiles.size()> families;
    // The row's position in FaceFiles picks its cache slot, so face must refer to an element of
    // FaceFiles itself, not a copy.
    const auto index = static_cast<std::size_t>(&face - FaceFiles.data());
    std::lock_guard lock(mutex);
    // An empty slot means not yet loaded; a failed load throws before filling it, so a later call
    // tries the file again.
    if (families[index].isEmpty()) {
        const QString path = QString::fromLatin1(FontFolder) + QString::fromLatin1(face.file);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList named = id < 0 ? QStringList {} : QFontDatabase::applicationFontFamilies(id);
        if (!named.contains(QString::fromLatin1(face.family))) {
            throw MissingTypeface("the font file " + path.toStdString() + " (Debian package " + face.package
                + ") is missing or does not hold the face " + face.family);
        }
        families[index] = QString::fromLatin1(face.family);
    }
    return families[index];
}

} // namespace

QFont typeface(Typeface which, int pixelSize)
{
    const FaceFile& face = FaceFiles.at(static_cast<std::size_t>(which));
    QFont font(loadedFamily(face));
    font.setPixelSize(pixelSize);
    font.setBold(face.bold);
    font.setStyle(face.oblique ? QFont::StyleOblique : QFont::StyleNormal);
    return font;
}

} // namespace pictures
