/*
 * Keeps one failure record for the whole process, created on first use and guarded by its own
 * mutex. The first failure noted stays until the record is cleared, and a reader gets a copy made
 * under the lock.
 */
#include "LinkFailure.h"

#include <mutex>
#include <utility>

namespace ravik {
namespace {

struct FailureRecord {
    std::mutex mutex;
    LinkFailure failure;
};

FailureRecord& Record()
{
    static FailureRecord record;
    return record;
}

}  // namespace

void NoteLinkFailure(LinkFailureKind kind, std::string detail)
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    if (record.failure.kind == LinkFailureKind::None)
        record.failure = LinkFailure{kind, std::move(detail)};
}

LinkFailure LastLinkFailure()
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    return record.failure;
}

void ClearLinkFailure()
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    record.failure = LinkFailure{};
}

}  // namespace ravik
