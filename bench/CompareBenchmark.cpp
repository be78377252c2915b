// `compare` of two 640 x 480 pictures as the command runs it: both PNG files decoded and
// compared in the device's 15-bit space. The reference is the simulated display's test
// pattern written with bit replication (as our snapshots are), the other the same frame
// written with plain shifts and one square changed, so every pixel is looked at and some
// differ.

#include "CompareCommand.h"
#include "PictureComparison.h"
#include "PictureFileCore.h"
#include "PngFile.h"
#include "SimDisplay.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace ravik {
namespace {

Frame TestPatternPicture(bool shifted)
{
    const std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    Frame picture;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint16_t w = words[static_cast<std::size_t>(y) * kScreenWidth + x];
            const Colour widened = DeviceToColor(w);
            picture.SetPixel(x, y, shifted ? widened & 0xF8F8F8u : widened);
        }
    return picture;
}

struct ComparedFiles {
    QTemporaryDir dir;
    std::string reference = dir.filePath(QStringLiteral("reference.png")).toStdString();
    std::string actual = dir.filePath(QStringLiteral("actual.png")).toStdString();

    ComparedFiles()
    {
        Frame changed = TestPatternPicture(true);
        for (int y = 100; y < 116; ++y)
            for (int x = 200; x < 216; ++x)
                changed.SetPixel(x, y, 0x000000);
        Write(reference, TestPatternPicture(false));
        Write(actual, changed);
    }

    static void Write(const std::string& file, const Frame& picture)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        QString saveError;
        if (!EncodePng(picture, {}, bytes, error) ||
            !SaveFileBytes(QString::fromStdString(file), bytes, saveError))
            std::abort();
    }
};

// Both files decoded and compared: what `ravik-display compare` spends beyond starting.
void BM_ComparePngFiles(benchmark::State& state)
{
    const ComparedFiles files;
    long differing = 0;
    for (auto _ : state) {
        Frame reference(0, 0), actual(0, 0);
        std::string error;
        if (!LoadComparedPicture(files.reference, reference, error) ||
            !LoadComparedPicture(files.actual, actual, error))
            return state.SkipWithError(error.c_str());
        differing = ComparePictures(reference, actual, nullptr, 0).differing;
        benchmark::DoNotOptimize(differing);
    }
    state.counters["differing"] = static_cast<double>(differing);
}
BENCHMARK(BM_ComparePngFiles)->Unit(benchmark::kMillisecond);

// The comparison alone, pictures already in memory.
void BM_ComparePictures(benchmark::State& state)
{
    const Frame reference = TestPatternPicture(false);
    const Frame actual = TestPatternPicture(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComparePictures(reference, actual, nullptr, 0).differing);
}
BENCHMARK(BM_ComparePictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravik

BENCHMARK_MAIN();
