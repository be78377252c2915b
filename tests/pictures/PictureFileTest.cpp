// SPDX-License-Identifier: Apache-2.0
// Picture files and the surface over the picture: loading by extension, the three failure
// texts, the bitmap written, the colour order.

#include "PictureFile.h"
#include "BitmapFile.h"
#include "ImageSurface.h"
#include "QtSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <ostream>

#include <array>

namespace ravik {
namespace {

using test::ReadBytes;
using test::ScratchWorkingDirectory;
using test::WriteBytes;

QImage Pattern(int width, int height)
{
    return test::Pattern(width, height, kPictureFormat);
}

QImage Sentinel()
{
    QImage image(2, 2, kPictureFormat);
    image.fill(Qt::magenta);
    return image;
}

struct LoadFailure {
    const char* name;
    const char* fileName;
    QByteArray content;  // the file is not created when null
    const char* error;   // %1 is the file's path
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LoadFailure& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LoadPictureFileFailureTest : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(LoadPictureFileFailureTest, ReportsTheUsersTextAndKeepsThePicture)
{
    const ScratchWorkingDirectory directory;
    const QString path = directory.File(QString::fromLatin1(GetParam().fileName));
    if (!GetParam().content.isNull())
        WriteBytes(path, GetParam().content);
    QImage picture = Sentinel();
    QString error;
    EXPECT_FALSE(LoadPictureFile(path, picture, error));
    EXPECT_EQ(error, QString::fromLatin1(GetParam().error).replace("%1", path));
    EXPECT_EQ(picture, Sentinel());
}

QByteArray PngBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Pattern(4, 4).save(&buffer, "PNG");
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPictureFileFailureTest,
    ::testing::Values(
        LoadFailure{"UnknownExtension", "notes.txt", "text",
                    "Unknown picture file extension (.txt)"},
        LoadFailure{"ExtensionKeepsItsCase", "notes.TXT", "text",
                    "Unknown picture file extension (.TXT)"},
        LoadFailure{"MetafileHasNoReader", "drawing.wmf", "\xd7\xcd\xc6\x9a",
                    "Unknown picture file extension (.wmf)"},
        LoadFailure{"NoExtension", "picture", "text", "Unknown picture file extension (.)"},
        LoadFailure{"MissingFile", "missing.bmp", QByteArray(), "Cannot open file %1"},
        LoadFailure{"DamagedBitmap", "damaged.bmp", "BM\x10\0\0\0", "Bitmap image is not valid"},
        LoadFailure{"PngNamedBmp", "photo.bmp", PngBytes(), "Bitmap image is not valid"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(picture)) << format;
    return bytes;
}

// A picture cut short decodes only in part (a bitmap with a black rest, a JPEG with a grey
// one): it is refused, by extension as the window loads it and by content as the command line
// does, while the whole file loads.
TEST(LoadPictureFileTest, APictureCutShortIsRefused)
{
    const ScratchWorkingDirectory directory;
    const QImage pattern = Pattern(640, 480);
    for (const char* format : {"bmp", "jpg", "png", "ppm"}) {
        SCOPED_TRACE(format);
        const QByteArray whole = Encoded(pattern, format);
        const QString path = directory.File(QStringLiteral("cut.") + format);
        QImage picture;
        QString error;
        WriteBytes(path, whole);
        EXPECT_TRUE(LoadPictureFile(path, picture, error)) << error.toStdString();
        EXPECT_TRUE(DecodePicture(whole, {}, picture));

        const QByteArray cut = whole.left(whole.size() / 2);
        WriteBytes(path, cut);
        picture = Sentinel();
        EXPECT_FALSE(LoadPictureFile(path, picture, error));
        EXPECT_EQ(error, "Bitmap image is not valid");
        EXPECT_EQ(DecodePicture(cut, {}, picture).problem, PictureProblem::Invalid);
        EXPECT_EQ(picture, Sentinel());
    }
}

// PNG's CRC-32, over a chunk's type and data.
std::uint32_t PngCrc(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint8_t>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with 50 bytes of its first IDAT's data changed and the chunk's CRC made right again,
// so only the image data itself is wrong.
QByteArray WithCorruptImageData(QByteArray png)
{
    const qsizetype type = png.indexOf("IDAT");
    const auto byteAt = [&png](qsizetype i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[i]));
    };
    const std::uint32_t length = byteAt(type - 4) << 24 | byteAt(type - 3) << 16 |
                                 byteAt(type - 2) << 8 | byteAt(type - 1);
    for (qsizetype i = type + 4 + length / 3; i < type + 4 + length / 3 + 50; ++i)
        png[i] = static_cast<char>(png[i] ^ 0x5A);
    const std::uint32_t crc = PngCrc(png.constData() + type, length + 4);
    for (int i = 0; i < 4; ++i)
        png[type + 4 + static_cast<qsizetype>(length) + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

// A 1 x 1 GIF, whole.
QByteArray SmallGif()
{
    static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                          0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                          0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00,
                                          0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                          0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Damaged inside, though each file's frame is whole: the decoders fill the damage in (black or
// grey) unless it is refused. Refused by content as by extension; the intact file loads.
TEST(LoadPictureFileTest, APictureDamagedInsideIsRefused)
{
    const QImage pattern = Pattern(320, 240);
    const QByteArray jpeg = Encoded(pattern, "jpg");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    QByteArray zeroed = jpeg;
    for (qsizetype i = scan + 400; i < scan + 600; ++i)
        zeroed[i] = 0;
    QByteArray cutInside = jpeg;
    cutInside.remove(scan + 300, (jpeg.size() - scan) / 2);  // its end marker kept
    const QByteArray gif = SmallGif();

    struct Case {
        const char* name;
        QByteArray whole;
        QByteArray damaged;
    };
    const Case cases[] = {
        {"jpeg with 200 bytes zeroed", jpeg, zeroed},
        {"jpeg with scan data cut from its middle", jpeg, cutInside},
        {"png with corrupt image data and a right CRC", Encoded(pattern, "png"),
         WithCorruptImageData(Encoded(pattern, "png"))},
        {"gif without its trailer", gif, gif.left(gif.size() - 1)},
        {"gif cut to 90 %", gif, gif.left(gif.size() * 9 / 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture;
        EXPECT_TRUE(DecodePicture(c.whole, {}, picture));
        picture = Sentinel();
        EXPECT_EQ(DecodePicture(c.damaged, {}, picture).problem, PictureProblem::Invalid);
        EXPECT_EQ(picture, Sentinel());
    }
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    PictureDecoding how;
    PictureProblem problem;
    QSize decodedSize;  // on success
};

void PrintTo(const DecodeCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Qt's limit lowered so a small fixture stands for a photograph of many megapixels.
class DecodePictureTest : public ::testing::TestWithParam<DecodeCase> {
protected:
    void SetUp() override { QImageReader::setAllocationLimit(kLimitMegabytes); }
    void TearDown() override { QImageReader::setAllocationLimit(saved_); }
    static constexpr int kLimitMegabytes = 8;  // 2000 x 1500 takes 12 MB

private:
    int saved_ = QImageReader::allocationLimit();
};

TEST_P(DecodePictureTest, DecodesByContentOrSaysWhyNot)
{
    QImage picture = Sentinel();
    const PictureOutcome outcome = DecodePicture(GetParam().bytes, GetParam().how, picture);
    EXPECT_EQ(outcome.problem, GetParam().problem);
    if (GetParam().problem == PictureProblem::None) {
        EXPECT_EQ(picture.size(), GetParam().decodedSize);
    } else {
        EXPECT_EQ(picture, Sentinel());
    }
    if (GetParam().problem == PictureProblem::TooLarge) {
        EXPECT_EQ(outcome.size.width, 2000);
        EXPECT_EQ(outcome.size.height, 1500);
    }
}

const QSize kScreen(640, 480);

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePictureTest,
    ::testing::Values(DecodeCase{"PngWithABitmapHint",
                                 Encoded(Pattern(8, 6), "png"),
                                 {{}, "bmp", {}},
                                 PictureProblem::None,
                                 {8, 6}},
                      DecodeCase{"Empty", QByteArray(), {}, PictureProblem::Empty, {}},
                      DecodeCase{
                          "NotAPicture", "just some text\n", {}, PictureProblem::UnknownFormat, {}},
                      DecodeCase{"LargePngFitsWhenDecodedScaled",
                                 Encoded(Pattern(2000, 1500), "png"),
                                 {{}, {}, kScreen},
                                 PictureProblem::None,
                                 {640, 480}},
                      DecodeCase{"LargeJpegFitsWhenDecodedScaled",
                                 Encoded(Pattern(2000, 1500), "jpg"),
                                 {{}, {}, kScreen},
                                 PictureProblem::None,
                                 {640, 480}},
                      DecodeCase{"LargePngUnscaledIsTooLarge",
                                 Encoded(Pattern(2000, 1500), "png"),
                                 {},
                                 PictureProblem::TooLarge,
                                 {}},
                      // Bitmaps cannot be decoded scaled: the whole picture would be needed.
                      DecodeCase{"LargeBitmapIsTooLargeEvenToFit",
                                 Encoded(Pattern(2000, 1500), "bmp"),
                                 {{}, {}, kScreen},
                                 PictureProblem::TooLarge,
                                 {}},
                      DecodeCase{"SmallPictureIsNotScaledUp",
                                 Encoded(Pattern(8, 6), "png"),
                                 {{}, {}, kScreen},
                                 PictureProblem::None,
                                 {8, 6}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LoadPictureFileTest, LoadsEveryFormatQtReadsByItsExtensionInAnyCase)
{
    const ScratchWorkingDirectory directory;
    const QStringList extensions = PictureFileExtensions();
    for (const char* expected : {"bmp", "png", "jpg", "jpeg", "ppm", "pgm", "pbm", "xbm", "xpm"})
        EXPECT_TRUE(extensions.contains(QString::fromLatin1(expected))) << expected;

    const QImage pattern = Pattern(7, 5);
    for (const QString& extension : extensions) {
        if (!QImageWriter::supportedImageFormats().contains(extension.toLatin1()))
            continue;
        const QString path = directory.File("picture." + extension.toUpper());
        QImageWriter writer(path, extension.toLatin1());
        ASSERT_TRUE(writer.write(pattern)) << extension.toStdString();
        QImage picture;
        QString error;
        ASSERT_TRUE(LoadPictureFile(path, picture, error))
            << extension.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(picture.size(), pattern.size()) << extension.toStdString();
        EXPECT_EQ(picture.format(), kPictureFormat) << extension.toStdString();
        if (extension == "bmp" || extension == "png" || extension == "ppm") {
            EXPECT_EQ(picture, pattern) << extension.toStdString();
        }
    }
}

TEST(LoadPictureFileTest, ShowsTransparentPartsOverWhite)
{
    const ScratchWorkingDirectory directory;
    // A 1 x 1 GIF whose only pixel is transparent (GIF has no writer in Qt).
    WriteBytes(directory.File("clear.gif"),
               QByteArray::fromBase64(
                   "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    QImage png(2, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(0, 0, 0, 0));
    png.setPixel(1, 0, qRgba(10, 20, 30, 255));
    ASSERT_TRUE(png.save(directory.File("half.png")));

    QImage picture;
    QString error;
    ASSERT_TRUE(LoadPictureFile(directory.File("clear.gif"), picture, error))
        << error.toStdString();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    ASSERT_TRUE(LoadPictureFile(directory.File("half.png"), picture, error)) << error.toStdString();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(10, 20, 30));
}

TEST(SaveBitmapFileTest, PadsRowsOfAnyWidthAndReadsBackTheSame)
{
    const ScratchWorkingDirectory directory;
    const QImage picture = Pattern(3, 2);
    QString error;
    ASSERT_TRUE(SaveBitmapFile(directory.File("small"), picture, error)) << error.toStdString();
    const QByteArray bytes = ReadBytes(directory.File("small"));
    ASSERT_EQ(bytes.size(), 54 + 2 * 12);  // 9 bytes of pixels padded to 12 per row

    DecodedBitmap decoded;
    ASSERT_TRUE(DecodeBitmap(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       static_cast<std::size_t>(bytes.size())),
                             decoded));
    ASSERT_EQ(decoded.width, 3);
    ASSERT_EQ(decoded.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(decoded.pixels[static_cast<std::size_t>(y) * 3 + x],
                      ColourFromRgb(picture.pixel(x, y)));
}

TEST(ImageSurfaceTest, KeepsTheColourOrderAndTheEdgesOfASmallerPicture)
{
    QImage picture(320, 240, QImage::Format_RGB888);  // another format is brought to ours
    picture.fill(Qt::black);
    ImageSurface surface(picture);
    EXPECT_EQ(picture.format(), kPictureFormat);

    std::array<std::uint16_t, kScreenWidth> row{};
    row.fill(0x001F);  // red is bits 0-4
    row[1] = 0x7C00;   // blue bits 10-14
    row[2] = 0x0421;   // each channel at level 1, widened as the device shows it
    surface.WriteRow(10, row);
    surface.WriteRow(240, row);  // below the picture: dropped
    EXPECT_EQ(picture.pixel(0, 10), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 10), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(2, 10), qRgb(8, 8, 8));
    EXPECT_EQ(picture.pixel(319, 10), qRgb(255, 0, 0));

    picture.setPixel(3, 10, qRgb(0x0F, 0x17, 0xFF));  // the low three bits drop
    surface.ReadRow(10, row);
    EXPECT_EQ(row[0], 0x001Fu);
    EXPECT_EQ(row[1], 0x7C00u);
    EXPECT_EQ(row[2], 0x0421u);
    EXPECT_EQ(row[3], 0x7C41u);
    EXPECT_EQ(row[319], 0x001Fu);
    EXPECT_EQ(row[320], kWhiteWord);
    surface.ReadRow(240, row);
    EXPECT_EQ(row[0], kWhiteWord);
}

}  // namespace
}  // namespace ravik
