#pragma once

#include <clocale>
#include <cstdio>
#include <string>

// Switches the process, for the lifetime of the object, to an installed
// locale that writes 2.5 as "2,5", as the toolkit does for a user who has
// one, and puts the locale before it back afterwards. Active() is false when
// no such locale is installed (scripts/setup makes de_DE.UTF-8); the locale
// is then unchanged.
class ScopedCommaLocale
{
public:
    ScopedCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        {
            if (std::setlocale(LC_ALL, name) == nullptr)
                continue;
            char probe[16];
            std::snprintf(probe, sizeof probe, "%.1f", 2.5);
            active_ = std::string(probe) == "2,5";
            if (active_)
                return;
        }
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ~ScopedCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
