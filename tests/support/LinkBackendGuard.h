#pragma once
// Installs a link backend for as long as the guard lives; the program is left without one
// afterwards, as it starts.

#include "LinkBackend.h"

#include <memory>
#include <utility>

namespace ravik::test {

class LinkBackendGuard {
public:
    explicit LinkBackendGuard(std::shared_ptr<LinkBackend> backend)
    {
        UseLinkBackend(std::move(backend));
    }
    ~LinkBackendGuard() { UseLinkBackend(nullptr); }
    LinkBackendGuard(const LinkBackendGuard&) = delete;
    LinkBackendGuard& operator=(const LinkBackendGuard&) = delete;
};

}  // namespace ravik::test
