// SPDX-License-Identifier: Apache-2.0
#pragma once
// Gives a port (the window's program-wide Port, say) a link backend for as long as the guard
// lives; the port is left without one afterwards, as the program starts.

#include "LinkBackend.h"
#include "Uart.h"

#include <memory>
#include <utility>

namespace ravik::test {

class LinkBackendGuard {
public:
    LinkBackendGuard(TSerialPort& port, std::shared_ptr<LinkBackend> backend) : port_(port)
    {
        port_.UseBackend(std::move(backend));
    }
    ~LinkBackendGuard() { port_.UseBackend(nullptr); }
    LinkBackendGuard(const LinkBackendGuard&) = delete;
    LinkBackendGuard& operator=(const LinkBackendGuard&) = delete;

private:
    TSerialPort& port_;
};

}  // namespace ravik::test
