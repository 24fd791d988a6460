// A busy flag set for a scope and given back its value afterwards, however
// the scope is left (the archive's mRsDrawNot around programmatic changes of
// its grid and combos).
#pragma once

namespace tv::orders {

class BusyScope {
public:
    explicit BusyScope(bool &flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = before_; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &flag_;
    bool before_;
};

} // namespace tv::orders
