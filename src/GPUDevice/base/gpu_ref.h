#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace NuvexaIF {

// Root of the reference-counted objects. References may be taken and dropped on any thread.
class gpu_ref {
public:
    gpu_ref(const gpu_ref&) = delete;
    gpu_ref& operator=(const gpu_ref&) = delete;
    virtual ~gpu_ref();

    // Both answer the new count. The last Release destroys the object.
    virtual int32_t AddRef();
    virtual int32_t Release();

    int32_t RefCount() const { return fRefs; }

protected:
    gpu_ref() = default;

private:
    std::atomic<int32_t> fRefs = 0;
};

// An owning reference to a gpu_ref.
template <typename T>
class gpu_ptr {
public:
    gpu_ptr() = default;
    gpu_ptr(T* object) : fObject(object)
    {
        if (fObject)
            fObject->AddRef();
    }
    gpu_ptr(const gpu_ptr& other) : gpu_ptr(other.fObject) {}
    gpu_ptr(gpu_ptr&& other) noexcept : fObject(std::exchange(other.fObject, nullptr)) {}
    ~gpu_ptr()
    {
        if (fObject)
            fObject->Release();
    }

    gpu_ptr& operator=(gpu_ptr other) noexcept
    {
        std::swap(fObject, other.fObject);
        return *this;
    }

    T* Get() const { return fObject; }
    T* operator->() const { return fObject; }
    operator T*() const { return fObject; }

private:
    T* fObject = nullptr;
};

template <typename T, typename... Args>
gpu_ptr<T> gpu_new(Args&&... args)
{
    return new T(std::forward<Args>(args)...);
}

} // namespace NuvexaIF
