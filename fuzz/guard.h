// Outputs fenced by guard bytes: a caller's struct whose size field says
// how much the library may write, and arrays with room behind them.  After
// a call the bytes it may not write must be as they were; after a failed
// call, all of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace fuzz {

constexpr unsigned char guardbyte = 0xA5;
constexpr size_t guardbytes = 64;

// Whether a result struct T accepts a size field: it holds size and
// status, and is no larger than this version's struct.
template <typename T>
constexpr bool accepted(size_t size)
{
    return size >= offsetof(T, status) + sizeof(T::status) && size <= sizeof(T);
}

template <typename T>
class Guarded {
public:
    explicit Guarded(size_t size) : size_(size)
    {
        std::memset(bytes_, guardbyte, sizeof bytes_);
        std::memcpy(bytes_, &size, sizeof size);
        std::memcpy(before_, bytes_, sizeof bytes_);
    }
    T *get() { return reinterpret_cast<T *>(bytes_); }
    size_t size() const { return size_; }

    // Whether no byte changed.
    bool untouched() const { return std::memcmp(bytes_, before_, sizeof bytes_) == 0; }

    // Whether the size field is as set and no byte past it changed.
    bool fenced() const
    {
        const size_t from = std::min(std::max(size_, sizeof size_), sizeof bytes_);
        return std::memcmp(bytes_, before_, sizeof size_) == 0 &&
               std::memcmp(bytes_ + from, before_ + from, sizeof bytes_ - from) == 0;
    }

    // The struct as written, fields past the size field zero.
    T value() const
    {
        T t{};
        std::memcpy(&t, bytes_, std::min(size_, sizeof t));
        return t;
    }

private:
    size_t size_;
    alignas(T) unsigned char bytes_[sizeof(T) + guardbytes];
    unsigned char before_[sizeof(T) + guardbytes];
};

// An array of n items of T with guard bytes behind it (and a null pointer
// when asked for one).
template <typename T>
class Fenced {
public:
    Fenced(size_t n, bool null = false)
        : n_(n), null_(null), bytes_(n * sizeof(T) + guardbytes, guardbyte), before_(bytes_)
    {
    }
    T *get() { return null_ ? nullptr : reinterpret_cast<T *>(bytes_.data()); }
    T at(size_t i) const
    {
        T t;
        std::memcpy(&t, bytes_.data() + i * sizeof(T), sizeof t);
        return t;
    }
    bool untouched() const { return bytes_ == before_; }
    bool fenced() const
    {
        return std::equal(bytes_.begin() + std::ptrdiff_t(n_ * sizeof(T)), bytes_.end(),
                          before_.begin() + std::ptrdiff_t(n_ * sizeof(T)));
    }

private:
    size_t n_;
    bool null_;
    std::vector<unsigned char> bytes_, before_;
};

}  // namespace fuzz
