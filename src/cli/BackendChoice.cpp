#include "BackendChoice.h"

#include "SimBackend.h"
#include "SimDisplay.h"

#include <string>

namespace ravik {

std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device)
{
    if (device == kDefaultDevice)
        return MakeUsbBackend();
    if (device == kSimDevice)
        return sim::MakeSimBackend(std::make_shared<sim::SimDisplay>(), {.paced = true});
    return MakeTtyBackend(std::string(device));
}

}  // namespace ravik
