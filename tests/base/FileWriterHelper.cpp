// SPDX-License-Identifier: Apache-2.0
// Writes one file with the file writer, so a test can do it as another user:
//   file-writer-helper [--size-limit BYTES] [--consistent] PATH CONTENT
// Exit 0 when written; 1 with the reason on stdout otherwise.

#include "FileWriter.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    int first = 1;
    ravik::CrashSafety safety = ravik::CrashSafety::Durable;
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
        }
    }
    if (argc != first + 2) {
        std::cerr << "usage: file-writer-helper [--size-limit BYTES] [--consistent] PATH CONTENT\n";
        return 2;
    }
    const ravik::WriteOutcome written =
        ravik::WriteWholeFile(argv[first], std::string(argv[first + 1]), safety);
    if (!written) {
        std::cout << written.reason;
        return 1;
    }
    return 0;
}
