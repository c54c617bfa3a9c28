// Thumbnail cells from picture files: placement and frame, the scaled JPEG decoder against
// the full-size reference, and files that get no thumbnail.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdlib>
#include <random>

#include "desk/common/ImageFormat.h"
#include "desk/common/JpegThumbnailDecoder.h"
#include "desk/common/Thumbnail.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;

// A picture of coloured random blocks, deterministic per seed.
QImage randomPicture(int width, int height, unsigned seed) {
    // Rows are 40 pixels high, filled with blocks 8 to 200 pixels wide in random colours; the last
    // block of a row may run past the right edge and is clipped. One seed gives the same picture
    // on every run of a build.
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    QPainter painter(&image);
    std::uniform_int_distribution<int> colour(0, 255), side(8, 200);
    for (int y = 0; y < height; y += 40)
        for (int x = 0; x < width;) {
            const int w = side(random);
            painter.fillRect(x, y, w, 40, QColor(colour(random), colour(random), colour(random)));
            x += w;
        }
    return image;
}

// The path is returned even when saving fails, with only a non-fatal failure recorded, so the
// caller's later checks still run.
std::string save(const zel::test::ScratchDir &dir, const std::string &name, const QImage &image, const char *format) {
    const std::string path = dir / name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), format, 95)) << name;
    return path;
}

// A 2048 x 1536 picture becomes 100 x 75 in the 100 x 120 cell, centred at y = (120 - 75) / 2 =
// 22; the portrait one fills the height and is centred across.
TEST(ThumbnailTest, CellsOfBothOrientationsHaveTheirPlacementAndFrame) {
    zel::test::ScratchDir dir;
    QImage black(2048, 1536, QImage::Format_RGB32);
    black.fill(Qt::black);
    struct Case {
        std::string path;
        int code;
        QRect drawn;
    } cases[] = {
        {save(dir, "landscape.jpg", black, "jpeg"), kFormatJpeg, QRect(0, 22, 100, 75)},
        {save(dir, "portrait.png", black.transformed(QTransform().rotate(90)), "png"), kFormatPng,
         QRect(5, 0, 89, 120)},
    };
    for (const Case &c : cases) {
        const QImage cell = makeThumbnail(c.path, c.code);
        ASSERT_EQ(cell.size(), QSize(100, 120)) << c.path;
        // The loops skip the outer one-pixel ring, checked as the grey frame below; a one-pixel
        // band around each drawn edge is left unchecked for rounding at the picture's border.
        for (int y = 1; y < 119; ++y)
            for (int x = 1; x < 99; ++x) {
                const int grey = qGray(cell.pixel(x, y));
                if (c.drawn.adjusted(1, 1, -1, -1).contains(x, y)) {
                    ASSERT_LT(grey, 40) << c.path << " " << x << "," << y;
                } else if (!c.drawn.adjusted(-1, -1, 1, 1).contains(x, y)) {
                    ASSERT_EQ(grey, 255) << c.path << " " << x << "," << y;
                }
            }
        for (QPoint p : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 119), QPoint(99, 119), QPoint(50, 0), QPoint(0, 60)})
            EXPECT_EQ(cell.pixel(p) & 0xFFFFFF, 0xC0C0C0u) << c.path << " frame at " << p.x() << "," << p.y();
    }
}

TEST(ThumbnailTest, ScaledJpegDecodeMatchesTheFullSizeReference) {
    zel::test::ScratchDir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        const int width = 600 + int(seed) * 317, height = 500 + int(seed) * 211;
        const std::string path =
            save(dir, "r" + std::to_string(seed) + ".jpg", randomPicture(width, height, seed), "jpeg");
        // The scaled decode reports the file's full size through w and h, and renderThumbnail lays
        // out both decodes from that size, so the two cells are directly comparable.
        int w = 0, h = 0;
        const QImage scaled = decodeJpegForThumbnail(path, JpegScaling::DctScaled, &w, &h);
        const QImage full = decodeJpegForThumbnail(path, JpegScaling::Full);
        EXPECT_EQ(QSize(w, h), QSize(width, height));
        EXPECT_EQ(full.size(), QSize(width, height));
        const int d = jpegThumbnailDenominator(width, height);
        EXPECT_GT(d, 1);
        // Each side is divided rounding up: with d = 8, a 917-pixel width would give (917 + 7) / 8
        // = 115.
        EXPECT_EQ(scaled.size(), QSize((width + d - 1) / d, (height + d - 1) / d));
        const QImage a = renderThumbnail(scaled, w, h), b = renderThumbnail(full, w, h);
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        // The mean difference per colour channel over the whole cell must stay under 6 of 255.
        EXPECT_LT(sum / (a.width() * a.height() * 3), 6.0) << "seed " << seed;
    }
}

// Each denominator keeps the decoded size at least the 100 x 75 landscape place: 800 x 600 over 8
// is exactly 100 x 75, 400 x 300 needs 4, 250 x 200 over 4 would be 62 wide so 2 is used, and 150
// x 120 over 2 is only 75 wide so it stays 1.
TEST(ThumbnailTest, DenominatorKeepsTheDecodedPictureAtLeastAsLargeAsItsCellPlace) {
    struct Case {
        int width, height, denominator;
    } cases[] = {{2048, 1536, 8}, {1536, 2048, 8}, {800, 600, 8}, {400, 300, 4},
                 {250, 200, 2},   {150, 120, 1},   {100, 75, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(jpegThumbnailDenominator(c.width, c.height), c.denominator) << c.width << "x" << c.height;
}

TEST(ThumbnailTest, FilesWithoutAThumbnail) {
    zel::test::ScratchDir dir;
    const QImage picture = randomPicture(64, 48, 7);
    const std::string png = save(dir, "p.png", picture, "png");
    const std::string bad = dir.write("broken.jpg", "not a picture");
    // The decoder is chosen by the format code, not by the file's name or contents, so a valid PNG
    // given the JPEG code gets no thumbnail, while the same file with the PNG code does.
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {dir / "missing.jpg", kFormatJpeg},
        {bad, kFormatJpeg},
        {png, kFormatJpeg},  // read only by the decoder of its code
        {png, kFormatNone},  // not a picture format
        {png, kFormatPcx},   // no installed decoder reads the format
        {dir.write("x.ras", "RAS"), kFormatRas},
    };
    for (const Case &c : cases) EXPECT_TRUE(makeThumbnail(c.path, c.code).isNull()) << c.path << " code " << c.code;
    EXPECT_FALSE(makeThumbnail(png, kFormatPng).isNull());
}

TEST(ThumbnailTest, OtherFormatsThroughQtPlugins) {
    zel::test::ScratchDir dir;
    const QImage picture = randomPicture(300, 200, 9);
    for (auto [name, format, code] :
         {std::tuple{"a.bmp", "bmp", kFormatBmp}, std::tuple{"a.gif", "gif", kFormatGif},
          std::tuple{"a.ppm", "ppm", kFormatPnm}, std::tuple{"a.tif", "tiff", kFormatTiff}}) {
        // Formats this Qt build cannot write are skipped rather than failed.
        if (!QImageWriter::supportedImageFormats().contains(format)) continue;
        const QImage cell = makeThumbnail(save(dir, name, picture, format), code);
        ASSERT_FALSE(cell.isNull()) << name;
        // A 300 x 200 picture is drawn 100 x 66 and centred in the 120-high cell, starting at y =
        // 27, so row 10 is white background and row 60 falls inside the picture.
        EXPECT_EQ(cell.pixel(50, 10) & 0xFFFFFF, 0xFFFFFFu) << name;  // above the 100 x 66 picture
        EXPECT_NE(cell.pixel(50, 60) & 0xFFFFFF, 0xFFFFFFu) << name;
    }
}

}  // namespace
