/*
 * Keeps one process-wide hook behind a mutex and passes reported steps to it.
 */
#include "core/JobSteps.h"

#include <mutex>

namespace tv::core {

namespace {
std::mutex hookMutex;
std::function<void(JobStep)> stepHook;
} // namespace

void setJobStepHook(std::function<void(JobStep)> hook)
{
    std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

void jobStep(JobStep step)
{
    std::function<void(JobStep)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = stepHook;
    }
    // Called with the mutex released, so the hook may itself call setJobStepHook.
    if (hook)
        hook(step);
}

} // namespace tv::core
