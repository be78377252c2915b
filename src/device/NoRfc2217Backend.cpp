// SPDX-License-Identifier: Apache-2.0
// Stands in for the network backend in an executable linked without gensio (the command line's
// own, which hands every rfc2217:// device to the whole program before it chooses a backend).
// Linked as an object of that executable, it keeps NetBackend.cpp, and with it gensio, out.

#include "LinkBackend.h"

namespace ravik {
namespace {

class NoRfc2217Backend final : public LinkBackend {
public:
    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        count = 0;
        return true;
    }
    std::unique_ptr<LinkDevice> OpenDevice(int, LinkContext& /*link*/) override { return nullptr; }
};

}  // namespace

std::shared_ptr<LinkBackend> MakeRfc2217Backend(std::string, std::uint16_t)
{
    return std::make_shared<NoRfc2217Backend>();
}

}  // namespace ravik
