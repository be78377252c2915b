// SPDX-License-Identifier: Apache-2.0
#pragma once
// The messages of a translation source file (.ts), as the tests of the translations read them.

#include <QString>

#include <filesystem>
#include <vector>

namespace ravik::test {

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

// Every message of `file` in its order; a file that cannot be read or parsed fails the test.
std::vector<Message> ReadMessages(const std::filesystem::path& file);

}  // namespace ravik::test
