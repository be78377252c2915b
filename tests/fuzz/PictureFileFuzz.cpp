// SPDX-License-Identifier: Apache-2.0
// Fuzzes picture loading with arbitrary file contents under every extension the picture area
// accepts (in mixed letter case) and a few it does not: each load ends with a picture or with
// one of the user's error texts, never a crash. A loaded picture then goes the way of a
// start-up picture (fitted to the screen, read row by row). The bitmap decoder the emulator
// uses for its screen gets the same bytes.

#include "FuzzTarget.h"

#include "BitmapFile.h"
#include "ImageSurface.h"
#include "PictureFile.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::array<const char*, 24> kExtensions = {"bmp",    "BMP",    "png", "Png", "jpg", "JPG",
                                                     "jpeg",   "JpEg",   "gif", "GIF", "ico", "ppm",
                                                     "pgm",    "PGM",    "pbm", "xbm", "xpm", "XPM",
                                                     "rgb555", "RGB555", "wmf", "emf", "txt", ""};

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "picture fuzz: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "picture-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

const std::string& ScratchDir();

QString ScratchPath(const char* extension)
{
    const std::string& dir = ScratchDir();
    std::string path = dir + "/input";
    if (*extension)
        path += std::string(".") + extension;
    return QString::fromStdString(path);
}

const std::string& ScratchDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/ravik-picture-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            Fail("cannot make a scratch directory");
        return std::string(pattern);
    }();
    // Registered after `dir` exists, so it runs before `dir` is destroyed.
    static const bool removedAtExit =
        std::atexit([] { std::filesystem::remove_all(ScratchDir()); }) == 0;
    (void)removedAtExit;
    return dir;
}

void WriteScratch(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        Fail("cannot write the scratch file");
}

void CheckLoadedPicture(QImage picture)
{
    if (picture.isNull() || picture.format() != ravik::kPictureFormat)
        Fail("a loaded picture is empty or in another format");
    ravik::FitPictureToScreen(picture);
    if (picture.width() != ravik::kScreenWidth || picture.height() != ravik::kScreenHeight)
        Fail("a fitted picture is not 640 x 480");
    const ravik::ImageSurface surface(picture);
    std::array<std::uint16_t, ravik::kScreenWidth> row{};
    for (int y = 0; y < ravik::kScreenHeight; ++y)
        surface.ReadRow(y, row);
}

void CheckFailure(const QString& extension, const QString& error, const QImage& before,
                  const QImage& picture)
{
    const bool known = ravik::PictureFileExtensions().contains(extension.toLower());
    const QString expected =
        known ? QStringLiteral("Bitmap image is not valid")
              : QStringLiteral("Unknown picture file extension (.%1)").arg(extension);
    if (error != expected)
        Fail("unexpected error text:", error);
    if (picture.cacheKey() != before.cacheKey())
        Fail("a failed load changed the picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    if (size == 0)
        return 0;
    const char* extension = kExtensions[data[0] % kExtensions.size()];
    ++data;
    --size;

    ravik::DecodedBitmap bitmap;
    if (ravik::DecodeBitmap({data, size}, bitmap) &&
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
        Fail("a decoded bitmap's pixels do not fill it");

    const QString path = ScratchPath(extension);
    WriteScratch(path, data, size);
    const QImage before = ravik::WhiteScreenPicture();
    QImage picture = before;
    QString error;
    if (ravik::LoadPictureFile(path, picture, error)) {
        if (!error.isEmpty())
            Fail("an error text beside a loaded picture:", error);
        CheckLoadedPicture(picture);
    } else {
        CheckFailure(QString::fromLatin1(extension), error, before, picture);
    }

    // As the command line reads a logo with --fit: by content, a large picture decoded scaled.
    QImage fitted = before;
    const ravik::PictureDecoding toFit{{},
                                       extension,
                                       QSize(ravik::kScreenWidth, ravik::kScreenHeight)};
    const ravik::PictureOutcome outcome = ravik::DecodePicture(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), toFit,
        fitted);
    if (outcome && (fitted.width() > ravik::kScreenWidth || fitted.height() > ravik::kScreenHeight))
        Fail("a picture decoded to fit does not fit");
    if (!outcome && fitted.cacheKey() != before.cacheKey())
        Fail("a failed decode changed the picture");
    return 0;
}
