// SPDX-License-Identifier: Apache-2.0
// What a command pays for its language: the Russian translation file loaded and a few of its
// texts looked up (found and not), by our reader and by Qt's QTranslator on the same file,
// and the lookups alone.

#include "TranslationFile.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTranslator>

#include <array>
#include <string>

namespace ravik {
namespace {

const std::string kFile = RAVIK_QM_DIR "/ravik-display_ru.qm";

struct Text {
    const char* context;
    const char* source;
};

// What a failing snapshot shows: found texts, one left unfinished, one that is in no file.
constexpr std::array<Text, 5> kTexts{{
    {"Uart", "InitConnect: Не удается создать порт!"},
    {"LinkReason", "No device found"},
    {"TMainForm", "Снимок"},
    {"LinkFailure", "stopped"},
    {"TMainForm", "no such text"},
}};

void LookUpOurs(const TranslationFile& file)
{
    for (const Text& text : kTexts) {
        std::optional<std::string> shown = file.Find(text.context, text.source);
        benchmark::DoNotOptimize(shown);
    }
}

void LookUpQts(const QTranslator& translator)
{
    for (const Text& text : kTexts) {
        const QString found = translator.translate(text.context, text.source);
        std::string shown = found.isNull() ? std::string(text.source) : found.toStdString();
        benchmark::DoNotOptimize(shown);
    }
}

void BM_OursLoadAndLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<TranslationFile> file = TranslationFile::Read(kFile);
        if (!file) {
            state.SkipWithError("the translation file was not read");
            return;
        }
        LookUpOurs(*file);
    }
}
BENCHMARK(BM_OursLoadAndLookUp)->Unit(benchmark::kMicrosecond);

void BM_QtLoadAndLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        QTranslator translator;
        if (!translator.load(QString::fromStdString(kFile))) {
            state.SkipWithError("the translation file was not loaded");
            return;
        }
        LookUpQts(translator);
    }
}
BENCHMARK(BM_QtLoadAndLookUp)->Unit(benchmark::kMicrosecond);

void BM_OursLookUp(benchmark::State& state)
{
    const std::optional<TranslationFile> file = TranslationFile::Read(kFile);
    if (!file) {
        state.SkipWithError("the translation file was not read");
        return;
    }
    for (auto _ : state)
        LookUpOurs(*file);
}
BENCHMARK(BM_OursLookUp);

void BM_QtLookUp(benchmark::State& state)
{
    QTranslator translator;
    if (!translator.load(QString::fromStdString(kFile))) {
        state.SkipWithError("the translation file was not loaded");
        return;
    }
    for (auto _ : state)
        LookUpQts(translator);
}
BENCHMARK(BM_QtLookUp);

}  // namespace
}  // namespace ravik

BENCHMARK_MAIN();
