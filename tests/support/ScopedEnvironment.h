#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// Sets (or with nullopt, removes) an environment variable for the lifetime of
// the object and puts the old value back afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : ScopedEnvironment(std::move(name))
    {
        Apply(value);
    }
    // Leaves the variable as it is for a test that changes it itself.
    explicit ScopedEnvironment(std::string name) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
    }
    ~ScopedEnvironment() { Apply(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> old_;
};
