#include "LinkBackend.h"

namespace ravik {

namespace {
class UsbBackend final : public LinkBackend {
public:
    bool CountDevices(std::uint32_t& count) override { count = 0; return true; }
    std::unique_ptr<LinkDevice> OpenDevice(int) override { return nullptr; }
};
}  // namespace

std::shared_ptr<LinkBackend> MakeUsbBackend() { return std::make_shared<UsbBackend>(); }

}  // namespace ravik
