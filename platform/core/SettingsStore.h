#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace platform
{

// A program's persistent settings: named integer and text values in sections,
// kept in one INI file. A value keeps the kind it was written with; asking for
// an integer where a text is stored (or the reverse) gives the default, as the
// store this replaces did. Every change is written through at once (temporary
// file beside the INI, renamed over it), so nothing is lost if the program dies.
class SettingsStore
{
public:
    // An empty path gives a store that lives in memory only.
    explicit SettingsStore(std::filesystem::path file = {});

    // $XDG_CONFIG_HOME/Tallowind/<program>.ini, with ~/.config for an unset
    // XDG_CONFIG_HOME.
    static std::filesystem::path FileFor(const std::string& program);

    const std::filesystem::path& File() const { return file_; }

    int GetInt(const std::string& section, const std::string& name, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& defaultValue) const;
    bool Has(const std::string& section, const std::string& name) const;

    // False when the file could not be written (the value is still held).
    bool SetInt(const std::string& section, const std::string& name, int value);
    bool SetString(const std::string& section, const std::string& name, const std::string& value);

private:
    using Value = std::variant<int, std::string>;
    struct NoCase
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, Value, NoCase>;

    bool Set(const std::string& section, const std::string& name, Value value);
    void Load();
    bool Write() const;

    std::filesystem::path file_;
    std::map<std::string, Section, NoCase> sections_;
    // Set when the last write failed, so that setting an unchanged value
    // tries again.
    bool unsaved_ = false;
};

// The store of the running program: opened by OpenProgramSettings, in memory
// until then.
SettingsStore& ProgramSettingsStore();
void OpenProgramSettings(const std::string& program);

} // namespace platform
