// Decoding the About-tab logo: the real picture, small pictures written by Qt, and broken
// or hostile files, which must give a null image and never crash or take huge memory.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "app/JpegImage.h"

namespace {

QByteArray logoBytes()
{
    QFile file(YOKLAMA_SOURCE_DIR "/resources/logo.jpg");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray writeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return bytes;
}

bool near(QRgb pixel, QColor expected, int tolerance = 12)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

TEST(JpegImageTest, DecodesTheLogo)
{
    const QImage logo = decodeJpeg(logoBytes());
    ASSERT_EQ(logo.size(), QSize(364, 200));
    // Top left corner: the dark blue end of the background gradient.
    EXPECT_TRUE(near(logo.pixel(2, 2), QColor(0x1b, 0x3a, 0x5c))) << std::hex << logo.pixel(2, 2);
}

TEST(JpegImageTest, DecodesColourAndGreyPictures)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 30));
    QImage grey(17, 9, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {{"colour", colour}, {"grey", grey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage decoded = decodeJpeg(writeJpeg(c.picture));
        ASSERT_EQ(decoded.size(), c.picture.size());
        EXPECT_TRUE(near(decoded.pixel(decoded.width() / 2, decoded.height() / 2), c.picture.pixelColor(0, 0)));
    }
}

// Sets the height and width in the frame header (the SOF0 marker).
QByteArray withFrameSize(QByteArray jpeg, quint16 height, quint16 width)
{
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

TEST(JpegImageTest, BrokenPicturesGiveANullImage)
{
    const QByteArray logo = logoBytes();
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const QByteArray smallJpeg = writeJpeg(small);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"not a picture", "GIF89a this is no JPEG"},
        {"start marker only", QByteArray("\xFF\xD8", 2)},
        {"cut inside the headers", logo.left(300)},
        {"cut inside the picture data", logo.left(logo.size() / 2)},
        {"end marker missing", logo.left(logo.size() - 2)},
        {"zero height", withFrameSize(smallJpeg, 0, 64)},
        // Far more pixels than any logo: refused before memory is taken for them.
        {"huge frame", withFrameSize(smallJpeg, 60000, 60000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(decodeJpeg(c.bytes).isNull());
    }
}

}   // namespace
