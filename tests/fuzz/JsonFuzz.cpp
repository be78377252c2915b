// SPDX-License-Identifier: Apache-2.0
// Fuzzes the JSON reader with arbitrary bytes beside Qt's: both read the same value or refuse
// with the same fault at the same byte; what we write of a value read is a document both
// read alike; and region references are read from the same bytes without harm.

#include "FuzzTarget.h"

#include "Json.h"
#include "JsonAgainstQt.h"
#include "Needle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "json fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ravik;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string ours = test::WeReadJson(text);
    const std::string qt = test::QtReadsJson(text);
    if (ours != qt)
        Fail("our reader and Qt's differ", "ours: " + ours + "\nQt's: " + qt);

    // What we write of a value read is a document again, which both readers read alike.
    JsonParseFailure failure;
    if (const std::optional<JsonValue> value = ParseJson(text, failure)) {
        const std::string written = JsonText(*value);
        const std::string oursAgain = test::WeReadJson(written);
        if (!ParseJson(written, failure) || oursAgain != test::QtReadsJson(written))
            Fail("a value written does not read back alike", written + "\n" + oursAgain);
    }

    RegionReference needle;
    std::string error;
    if (!ParseNeedle("fuzz.json", text, needle, error) && error.empty())
        Fail("a region reference refused without a reason", text);
    return 0;
}
