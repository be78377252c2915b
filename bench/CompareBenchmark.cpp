// SPDX-License-Identifier: Apache-2.0
// `compare` of two 640 x 480 pictures as the command runs it: both PNG files decoded and
// compared in the device's 15-bit space. The reference is the simulated display's test
// pattern written with bit replication (as our snapshots are), the other the same frame
// written with plain shifts and one square changed, so every pixel is looked at and some
// differ.

#include "CaptureRecord.h"
#include "CompareCommand.h"
#include "PictureComparison.h"
#include "PngFile.h"
#include "PngStrips.h"
#include "QtPictureForms.h"
#include "ScreenRegions.h"
#include "SimDisplay.h"
#include "TemplateSearch.h"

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

// Screens for the template search: noise (every pixel a random word), the test pattern, and a
// flat screen with one icon on it.
Frame SearchScreen(int kind, std::uint32_t seed = 19)
{
    Frame screen;
    for (std::uint16_t& word : screen.Words()) {
        seed = seed * 1664525u + 1013904223u;
        word = kind == 0 ? static_cast<std::uint16_t>(seed >> 17) : kWhiteWord;
    }
    if (kind == 1)
        screen = TestPatternPicture(false);
    return screen;
}

Frame Cut(const Frame& from, int x, int y, int width, int height)
{
    Frame cut(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            cut.SetWord(column, row, from.Word(x + column, y + row));
    return cut;
}

// find: a 64 x 64 template on the 640 x 480 screen, near its end (the worst place for the best
// match), or nowhere (every place looked at). Arguments: screen kind, whether it is there.
void BM_FindTemplate(benchmark::State& state)
{
    Frame screen = SearchScreen(static_cast<int>(state.range(0)));
    const Frame icon = Cut(SearchScreen(0, 7), 10, 10, 64, 64);
    if (state.range(1))
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column)
                screen.SetWord(570 + column, 410 + row, icon.Word(column, row));
    for (auto _ : state) {
        const TemplateSearchResult found = FindTemplate(screen, icon, {});
        if (found.best.has_value() != (state.range(1) != 0))
            return state.SkipWithError("the search found the wrong thing");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindTemplate)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"screen", "there"})
    ->Unit(benchmark::kMillisecond);

// find --tolerance 2 --all on the test pattern: the slow path, every pixel's distance summed.
void BM_FindTemplateWithTolerance(benchmark::State& state)
{
    const Frame screen = SearchScreen(1);
    const Frame icon = Cut(screen, 300, 200, 64, 64);
    TemplateSearchOptions options;
    options.tolerance = 2;
    options.all = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindTemplate(screen, icon, options));
}
BENCHMARK(BM_FindTemplateWithTolerance)->Unit(benchmark::kMillisecond);

// A region reference's match area of 200 x 100 whose content moved 6 pixels, margin 8.
void BM_CompareRegionsWithMargin(benchmark::State& state)
{
    const Frame reference = SearchScreen(0);
    Frame actual = reference;
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 200; ++column)
            actual.SetWord(206 + column, 100 + row, reference.Word(200 + column, 100 + row));
    const ScreenArea area{200, 100, 200, 100, AreaKind::Match, 100, 8};
    for (auto _ : state) {
        const RegionComparison result = CompareRegions(reference, {&area, 1}, actual, 0);
        if (!result.Passes())
            return state.SkipWithError("the moved area was not found");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompareRegionsWithMargin)->Unit(benchmark::kMillisecond);

// Screens as the odiff comparison script makes them (bench/odiff_bench.py): flat, blocks of
// solid colour as a menu is, or noisy, every pixel a random device colour; each with its copy
// where one box of 0.2 % of the pixels changed.
Frame ContentScreen(bool noisy, std::uint32_t seed = 19)
{
    Frame screen;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    if (noisy) {
        for (std::uint16_t& word : screen.Words())
            word = static_cast<std::uint16_t>(next() & 0x7FFF);
        return screen;
    }
    for (int block = 0; block < 24; ++block) {
        const int w = 40 + static_cast<int>(next() % 280);
        const int h = 20 + static_cast<int>(next() % 140);
        const int x0 = static_cast<int>(next() % static_cast<unsigned>(kScreenWidth - w));
        const int y0 = static_cast<int>(next() % static_cast<unsigned>(kScreenHeight - h));
        const auto word = static_cast<std::uint16_t>(next() & 0x7FFF);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                screen.SetWord(x, y, word);
    }
    return screen;
}

Frame WithChangedBox(Frame screen)
{
    for (int y = 200; y < 225; ++y)
        for (int x = 300; x < 325; ++x)
            screen.SetWord(x, y, static_cast<std::uint16_t>(screen.Word(x, y) ^ 0x0010));
    return screen;
}

// One PNG file decoded into the device's words, as compare reads each of its two files, by the
// reader for plain files and by libpng alone. Arguments: noisy content; libpng alone.
void BM_DecodePng(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodePng(ContentScreen(state.range(0) != 0), {}, bytes, error))
        return state.SkipWithError(error.c_str());
    const PngDecoder decoder = state.range(1) != 0 ? PngDecoder::LibpngOnly : PngDecoder::Fastest;
    for (auto _ : state) {
        Frame frame(0, 0);
        if (!DecodePngFrame(bytes, frame, kLargestPngPixels, decoder))
            return state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(frame.Words().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodePng)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"noisy", "libpng"})
    ->Unit(benchmark::kMillisecond);

// The difference picture of a 0.2 % change made and encoded as --diff writes it, once the
// comparison has found where the change lies. Argument: noisy content.
void BM_DiffPictureAsPng(benchmark::State& state)
{
    const Frame reference = ContentScreen(state.range(0) != 0);
    const Frame actual = WithChangedBox(reference);
    const std::optional<PixelBox> box = ComparePictures(reference, actual, nullptr, 0).box;
    PngContent content;
    content.quick = true;
    std::vector<std::uint8_t> bytes;
    std::string error;
    for (auto _ : state)
        if (!EncodePng(DiffPicture(reference, actual, nullptr, 0, box), content, bytes, error))
            return state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DiffPictureAsPng)->Arg(0)->Arg(1)->ArgName("noisy")->Unit(benchmark::kMillisecond);

// A difference picture of noisy content encoded as PNG: as a snapshot is (zlib's default level,
// adaptive filters) and quickly, as --diff writes it.
void BM_EncodeDiffPicture(benchmark::State& state)
{
    const Frame noise = SearchScreen(0);
    const Frame diff = DiffPicture(noise, noise, nullptr, 0);  // the noise dimmed, nothing red
    PngContent content;
    content.quick = state.range(0) != 0;
    std::vector<std::uint8_t> bytes;
    std::string error;
    for (auto _ : state)
        if (!EncodePng(diff, content, bytes, error))
            return state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeDiffPicture)->Arg(0)->Arg(1)->ArgName("quick")->Unit(benchmark::kMillisecond);

// A snapshot's PNG as `snapshot shot.png` writes it (zlib's default level, each row's filter
// chosen as libpng chooses it, the frame's record), in one strip on one core, as one compressor
// would, and in as many strips as pay on the cores there are. Arguments: noisy content; strips
// (0: as many as pay).
void BM_EncodeSnapshotPng(benchmark::State& state)
{
    const Frame screen = state.range(0) != 0 ? SearchScreen(0) : TestPatternPicture(false);
    CaptureRecord record;
    record.device = "/dev/ttyUSB0";
    const PngContent content = CapturePngContent(screen, record);
    PngCompression kept = kKeptPng;
    kept.strips = static_cast<int>(state.range(1));
    std::vector<std::uint8_t> bytes;
    std::string error;
    for (auto _ : state)
        if (!EncodePngInStrips(screen, content, kept, bytes, error))
            return state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeSnapshotPng)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"noisy", "strips"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ravik

BENCHMARK_MAIN();
