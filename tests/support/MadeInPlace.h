// Objects made one after another in the same storage, so that each is made
// at the address of the one before (the allocator may do the same with a
// freed one). The one alive is destroyed with this; declare it after what
// the objects are added to (a parent, an area), so that it goes first.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace tv::test {

template <class T>
class MadeInPlace {
public:
    MadeInPlace() = default;
    MadeInPlace(const MadeInPlace &) = delete;
    MadeInPlace &operator=(const MadeInPlace &) = delete;
    ~MadeInPlace() { destroy(); }

    // Destroys the one alive, then makes a T of `args` in its place.
    template <class... Args>
    T *make(Args &&...args)
    {
        destroy();
        made_ = new (place_) T(std::forward<Args>(args)...);
        return made_;
    }
    void destroy()
    {
        if (made_)
            std::exchange(made_, nullptr)->~T();
    }

private:
    alignas(T) std::byte place_[sizeof(T)];
    T *made_ = nullptr;
};

} // namespace tv::test
