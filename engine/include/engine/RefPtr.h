#pragma once

#include <utility>

namespace engine {

// A strong pointer to a Ref-counted object: retains on acquire, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }
    // Holds an object that is known to exist (a member function keeping itself alive).
    explicit RefPtr(T& object) : ptr_(&object) { ptr_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) { RefPtr(o).swap(*this); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { RefPtr(std::move(o)).swap(*this); return *this; }
    RefPtr& operator=(T* p) { RefPtr(p).swap(*this); return *this; }

    void reset() {
        if (T* p = std::exchange(ptr_, nullptr)) p->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }

private:
    T* ptr_ = nullptr;
};

} // namespace engine
