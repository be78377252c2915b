// SPDX-License-Identifier: Apache-2.0
// Saving a 640 x 480 snapshot: as a Windows bitmap the way the window and the command line
// save it (SaveBitmapFile), as PNG the way the window writes a .png name (QSaveFile with Qt's
// png writer), and as the command line encodes one (libpng, with sBIT and text chunks). The picture
// is the simulated display's test pattern as a snapshot leaves it, so PNG compresses a realistic
// picture, not a flat one.

#include "BitmapFile.h"
#include "FrameFormat.h"
#include "ImageSurface.h"
#include "PictureFile.h"
#include "SimDisplay.h"
#include "SnapshotOutput.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <array>

namespace ravik {
namespace {

QImage SnapshotPicture()
{
    const std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    Frame frame;
    std::copy(words.begin(), words.end(), frame.Words().begin());
    return PictureOfFrame(frame);
}

void SetFileCounters(benchmark::State& state, const QString& path)
{
    state.counters["fileBytes"] = benchmark::Counter(static_cast<double>(QFileInfo(path).size()));
}

void BM_SaveBitmapFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snapshot.bmp"));
    const QImage picture = SnapshotPicture();
    QString error;
    for (auto _ : state)
        if (!SaveBitmapFile(path, picture, error))
            return state.SkipWithError("SaveBitmapFile failed");
    SetFileCounters(state, path);
}
BENCHMARK(BM_SaveBitmapFile)->Unit(benchmark::kMillisecond);

// The bitmap's bytes alone, without the file: how much of a save is encoding.
void BM_EncodeBitmap24(benchmark::State& state)
{
    const QImage picture = SnapshotPicture();
    for (auto _ : state) {
        const auto bytes = EncodeBitmap24(picture.width(), picture.height(),
                                          [&picture](int y, std::span<Colour> row) {
                                              ReadPictureRow(picture, y, row);
                                          });
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeBitmap24)->Unit(benchmark::kMillisecond);

void BM_SavePngFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snapshot.png"));
    const QImage picture = SnapshotPicture();
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot open");
        QImageWriter writer(&file, "png");
        if (!writer.write(picture) || !file.commit())
            return state.SkipWithError("png write failed");
    }
    SetFileCounters(state, path);
}
BENCHMARK(BM_SavePngFile)->Unit(benchmark::kMillisecond);

// A PNG snapshot as the command line encodes it: libpng with sBIT and the capture's text
// chunks, the frame's SHA-256 included (the file write is the same as for a bitmap).
void BM_EncodeCapturePng(benchmark::State& state)
{
    const QImage picture = SnapshotPicture();
    const Frame frame = FrameOfPicture(picture);
    const CaptureRecord record{std::chrono::system_clock::now(), "sim"};
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!EncodeSnapshot(frame, {PictureFormat::Png, 1}, &record, bytes, error))
            return state.SkipWithError(error.c_str());
        size = bytes.size();
    }
    state.counters["fileBytes"] = benchmark::Counter(static_cast<double>(size));
}
BENCHMARK(BM_EncodeCapturePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravik

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
