/*
 * Holds a single step sink for the whole process; an empty one means steps are not wanted and
 * reported lines are dropped.
 */
#include "LinkSteps.h"

#include <utility>

namespace ravik {
namespace {

LinkStepSink& Sink()
{
    static LinkStepSink sink;
    return sink;
}

}  // namespace

void SetLinkStepSink(LinkStepSink sink)
{
    Sink() = std::move(sink);
}

bool LinkStepsWanted()
{
    return static_cast<bool>(Sink());
}

void ReportLinkStep(std::string_view line)
{
    if (Sink())
        Sink()(line);
}

}  // namespace ravik
