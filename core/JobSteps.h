// Named steps of the jobs that write the grants database (the imports, the
// balances, the recalculations, the amount update and the tree build), where
// a test makes another PC commit meanwhile.
#pragma once

#include <functional>

namespace tv::core {

enum class JobStep {
    Begun,          // the transaction has begun (after a right check), nothing of the job locked yet
    GuardTaken,     // an import job holds its guard row, nothing else read yet
    MemImportLocked, // the account list's rows are locked and read
    PlansLocked,    // the plans are locked, nothing else read yet
    BalancesStored, // the balances are written
    GroupsLocked,   // the group rows are locked, the definitions not read yet
    PostingsRead,   // the recalculation has its postings, no group row written yet
    TreeWritten,    // the tree tables are refilled
};

// For tests: `hook` is called on the job's thread at each step (empty: none).
void setJobStepHook(std::function<void(JobStep)> hook);

// Reports a step to the hook, if any.
void jobStep(JobStep step);

} // namespace tv::core
