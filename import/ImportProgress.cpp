/*
 * Turns a counted walk into bar positions and a stop request into ImportCancelled, thrown from the
 * step that notices it.
 */
#include "import/ImportProgress.h"

namespace tv::import {

// With n at zero the step is 0, so nothing is divided by zero.
ProgressWalk::ProgressWalk(ImportProgress &progress, int bar, qint64 n, double start)
    : progress_(progress), bar_(bar), step_(n > 0 ? 100.0 / double(n) : 0.0), value_(start)
{
}

void ProgressWalk::step()
{
    value_ += step_;
    if (value_ <= 100.0)
        progress_.setBar(bar_, float(value_));
    checkStop(progress_);
}

void ProgressWalk::skip(qint64 n)
{
    value_ += step_ * double(n);
}

void ProgressWalk::finish()
{
    progress_.setBar(bar_, 0);
}

void checkStop(ImportProgress &progress)
{
    if (progress.stopRequested())
        throw ImportCancelled();
}

} // namespace tv::import
