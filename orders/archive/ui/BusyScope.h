// A busy flag set for a scope and cleared afterwards (the archive's
// mRsDrawNot around programmatic changes of its grid and combos).
#pragma once

namespace tv::orders {

class BusyScope {
public:
    explicit BusyScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &flag_;
};

} // namespace tv::orders
