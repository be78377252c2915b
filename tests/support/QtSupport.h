// SPDX-License-Identifier: Apache-2.0
#pragma once
// The shared helpers in Qt's types, for the tests that use Qt: paths as QString, files as
// QByteArray, a picture pattern, and a scratch directory that is the current one.

#include "FileBytes.h"
#include "ScratchDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace ravik::test {

inline QString QtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline std::span<const std::uint8_t> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// A picture with a different colour in neighbouring pixels.
inline QImage Pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 8 % 256, y * 8 % 256, (x + y) * 16 % 256));
    return image;
}

// A fresh directory that is the current one while the object lives.
class ScratchWorkingDirectory {
public:
    QString Path() const { return QtPath(directory_.Path()); }
    QString File(const QString& name) const { return Path() + '/' + name; }

private:
    ScratchDirectory directory_;
    CurrentDirectory current_{directory_.Path()};
};

}  // namespace ravik::test
