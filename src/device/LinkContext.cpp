// SPDX-License-Identifier: Apache-2.0
#include "LinkContext.h"

#include <utility>

namespace ravik {

void LinkContext::NoteFailure(LinkFailureKind kind, std::string detail, std::string node)
{
    std::lock_guard lock(mutex_);
    if (failure_.kind == LinkFailureKind::None)
        failure_ = LinkFailure{kind, std::move(detail), std::move(node)};
}

LinkFailure LinkContext::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void LinkContext::ClearFailure()
{
    std::lock_guard lock(mutex_);
    failure_ = LinkFailure{};
}

void LinkContext::StopWith(std::stop_token outside)
{
    outside_.reset();
    // If `outside` was already asked to stop, Forward runs inside this call, so the link is
    // stopped on return. outside_ is declared after stop_ and so destroyed first, which keeps
    // Forward's pointer valid.
    outside_.emplace(std::move(outside), Forward{&stop_});
}

}  // namespace ravik
