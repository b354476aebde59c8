#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace platform
{

// The program's trace log. Each line is appended with its own open, write and
// close, so every line written survives a crash. Failures are silent: logging
// must never disturb the program. Safe to use from several threads.
class LogFile
{
public:
    void SetPath(const std::filesystem::path& path);
    std::filesystem::path Path() const;

    // Off until enabled. Callers test this before formatting a line, so a
    // disabled log costs nothing.
    void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    bool IsEnabled() const { return enabled_.load(std::memory_order_relaxed); }

    // Appends the line and a line feed, when enabled and a path is set.
    void Append(std::string_view line);

private:
    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::atomic<bool> enabled_{false};
};

LogFile& ProgramLog();

} // namespace platform
