#pragma once

#include <cstddef>
#include <utility>

// What a view has drawn for a model object. The model object keeps it and
// lets go of it with itself; only the view that made it knows what it holds.
class DrawnObject
{
public:
    virtual ~DrawnObject() = default;
};

// Owns a drawn object of a type the model code only names (the view's
// render object): it is freed through DrawnObject's virtual destructor, so
// the type need only be complete where the object is made or used, never
// where its owner is destroyed.
template <class T> class DrawnPtr
{
public:
    DrawnPtr() = default;
    DrawnPtr(std::nullptr_t) {}
    explicit DrawnPtr(T* object) : object_(object) {}
    DrawnPtr(DrawnPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    DrawnPtr& operator=(DrawnPtr&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    DrawnPtr(const DrawnPtr&) = delete;
    DrawnPtr& operator=(const DrawnPtr&) = delete;
    ~DrawnPtr() { Free(); }

    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const DrawnPtr& drawn, std::nullptr_t) { return drawn.object_ == nullptr; }

    void reset() { Free(); }
    void reset(T* object)
    {
        Free();
        object_ = object;
    }
    T* release() { return static_cast<T*>(std::exchange(object_, nullptr)); }

private:
    void Free()
    {
        delete object_;
        object_ = nullptr;
    }

    DrawnObject* object_ = nullptr;
};
