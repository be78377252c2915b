// SPDX-License-Identifier: Apache-2.0
// Writes one file with the file writer, so a test can do it as another user:
//   file-writer-helper [--size-limit BYTES] [--consistent] [--in-pieces] PATH CONTENT
// --in-pieces writes CONTENT as a FileInPieces where one can begin: in small pieces, the last
// first, the first one written wrong and then again.
// Exit 0 when written; 1 with the reason on stdout otherwise.

#include "FileWriter.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string>

namespace {

std::span<const std::uint8_t> BytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

ravik::WriteOutcome WriteInPieces(const std::string& path, const std::string& content,
                                  ravik::CrashSafety safety)
{
    constexpr std::size_t kPiece = 4;
    std::optional<ravik::FileInPieces> file = ravik::FileInPieces::Begin(path, safety);
    if (!file)
        return ravik::WriteWholeFile(path, content, safety);
    file->Write(0, BytesOf(std::string(std::min(kPiece, content.size()), '?')));
    for (std::size_t end = content.size(); end > 0;) {
        const std::size_t start = end > kPiece ? end - kPiece : 0;
        file->Write(start, BytesOf(std::string_view(content).substr(start, end - start)));
        end = start;
    }
    return file->Commit();
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    ravik::CrashSafety safety = ravik::CrashSafety::Durable;
    bool inPieces = false;
    for (bool more = true; more;) {
        more = false;
        if (argc > first + 1 && std::string(argv[first]) == "--size-limit") {
            // A file size limit makes the write fail part-way, as a full disk would.
            const rlim_t limit = std::strtoull(argv[first + 1], nullptr, 10);
            const rlimit fileSize{limit, limit};
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &fileSize);
            first += 2;
            more = true;
        } else if (argc > first && std::string(argv[first]) == "--consistent") {
            safety = ravik::CrashSafety::Consistent;
            first += 1;
            more = true;
        } else if (argc > first && std::string(argv[first]) == "--in-pieces") {
            inPieces = true;
            first += 1;
            more = true;
        }
    }
    if (argc != first + 2) {
        std::cerr
            << "usage: file-writer-helper [--size-limit BYTES] [--consistent] [--in-pieces] PATH "
               "CONTENT\n";
        return 2;
    }
    const std::string content = argv[first + 1];
    const ravik::WriteOutcome written = inPieces
                                            ? WriteInPieces(argv[first], content, safety)
                                            : ravik::WriteWholeFile(argv[first], content, safety);
    if (!written) {
        std::cout << written.reason;
        return 1;
    }
    return 0;
}
