#include "LinkBackend.h"

namespace ravik {

namespace {
class TtyBackend final : public LinkBackend {
public:
    bool CountDevices(std::uint32_t& count) override { count = 1; return true; }
    std::unique_ptr<LinkDevice> OpenDevice(int) override { return nullptr; }
};
}  // namespace

std::shared_ptr<LinkBackend> MakeTtyBackend(std::string) { return std::make_shared<TtyBackend>(); }

}  // namespace ravik
