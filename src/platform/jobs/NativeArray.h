#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

#include "platform/core/Assert.h"

namespace hd {

/// A fixed-size buffer for parallel loops: allocated once, zero-filled, never resized. Worker
/// threads may read it and write their own elements; only the owning thread creates or disposes it.
template <class T>
class NativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "NativeArray holds plain records");

public:
    NativeArray() = default;
    explicit NativeArray(int length) { Allocate(length); }

    /// (Re)allocates `length` zeroed elements.
    void Allocate(int length) {
        HD_ASSERT(length >= 0);
        _data = std::make_unique<T[]>(static_cast<size_t>(length));  // value-initialised: zeros
        _length = length;
    }
    /// Releases the memory; the array reads as not created afterwards.
    void Dispose() {
        _data.reset();
        _length = 0;
    }
    bool IsCreated() const { return _data != nullptr; }
    int Length() const { return _length; }

    T& operator[](int i) {
        HD_ASSERT(i >= 0 && i < _length);
        return _data[i];
    }
    const T& operator[](int i) const {
        HD_ASSERT(i >= 0 && i < _length);
        return _data[i];
    }
    T* data() { return _data.get(); }
    const T* data() const { return _data.get(); }
    std::span<T> span() { return {_data.get(), static_cast<size_t>(_length)}; }
    std::span<const T> span() const { return {_data.get(), static_cast<size_t>(_length)}; }

private:
    std::unique_ptr<T[]> _data;
    int _length = 0;
};

}  // namespace hd
