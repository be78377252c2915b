// SPDX-License-Identifier: Apache-2.0
#include "DirectoryPairs.h"
#include "Translate.h"
#include "UsableCores.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace ravik {
namespace {

namespace fs = std::filesystem;

// Lists two directory trees as sets of relative names, merges them into one sorted list of pairs,
// and shares indexed work among threads. PairFiles reads both trees before it touches `pairs`,
// drops the .json files that belong to a picture from each set on its own, then merges by name in
// a map whose order becomes the order of the list. RunInParallel knows nothing of pairs: it hands
// out indices from one atomic counter.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ListFiles(const std::string& dir, std::set<std::string>& names, std::string& error)
{
    std::error_code code;
    if (!fs::is_directory(dir, code)) {
        error = Fill(Tr("CompareFiles", "ravik-display: %1 is not a directory; give two "
                                        "directories, or two picture files"),
                     {dir});
        return false;
    }
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        // Kept apart from `code`, so an entry whose type cannot be read is skipped instead of
        // ending the walk.
        std::error_code typeCode;
        if (it->is_regular_file(typeCode))
            names.insert(fs::relative(it->path(), dir, typeCode).generic_string());
    }
    // Set by opening the directory or by a later step, so a tree read only in part fails instead
    // of passing as complete.
    if (code) {
        error = Fill(Tr("CompareFiles", "ravik-display: cannot read the directory %1: %2; check "
                                        "its permissions"),
                     {dir, code.message()});
        return false;
    }
    return true;
}

// The .json files that stand beside a .png of the same name: they belong to that picture.
void DropRegionFiles(std::set<std::string>& names)
{
    for (auto it = names.begin(); it != names.end();) {
        // A reference into the set: it dangles once the entry is erased below.
        const std::string& name = *it;
        if (EndsWith(name, ".json") &&
            names.count(name.substr(0, name.size() - std::string(".json").size()) + ".png"))
            it = names.erase(it);
        else
            ++it;
    }
}

}  // namespace

bool PairFiles(const std::string& referenceDir, const std::string& actualDir,
               std::vector<FilePair>& pairs, std::string& error)
{
    std::set<std::string> references;
    std::set<std::string> actuals;
    if (!ListFiles(referenceDir, references, error) || !ListFiles(actualDir, actuals, error))
        return false;
    DropRegionFiles(references);
    DropRegionFiles(actuals);
    std::map<std::string, FilePair> byName;
    for (const std::string& name : references)
        byName[name] = {name, true, false};
    for (const std::string& name : actuals) {
        // A name found only among the actuals gets its pair here, with inReference false.
        FilePair& pair = byName[name];
        pair.name = name;
        pair.inActual = true;
    }
    pairs.clear();
    for (auto& [name, pair] : byName)
        pairs.push_back(std::move(pair));
    return true;
}

void RunInParallel(int count, int jobs, const std::function<void(int)>& work)
{
    // With 3 items, 8 jobs become 3 and 0 jobs become 1.
    jobs = std::clamp(jobs, 1, std::max(count, 1));
    std::atomic<int> next{0};
    const auto drain = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    // Declared after `next` and `drain`, so the threads are joined before what they use is
    // destroyed.
    std::vector<std::jthread> threads;
    for (int t = 1; t < jobs; ++t)
        threads.emplace_back(drain);
    drain();
}

int DefaultJobs()
{
    return UsableCores();
}

}  // namespace ravik
