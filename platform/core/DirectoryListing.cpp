/*
 * Lists a folder's entries by kind and wildcard, in a fixed order that ignores ASCII case. Each
 * entry passes the kind test, then a recursive matcher that remembers its answers, and the
 * surviving names are sorted at the end. Matching and sorting share one case folding, which leaves
 * bytes outside a to z alone.
 */
#include "platform/core/DirectoryListing.h"

#include <algorithm>
#include <system_error>

namespace platform
{
namespace
{

unsigned char FoldUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Answers whether the wildcard from position w matches the name from position n. Each pair is
// worked out at most once, so a pattern with many stars costs no more than the table's size
// instead of growing exponentially. It holds views, so both strings must outlive it.
class WildcardMatcher
{
public:
    WildcardMatcher(std::string_view wildcard, std::string_view name)
        : wildcard_(wildcard), name_(name), known_((wildcard.size() + 1) * (name.size() + 1), Unknown)
    {
    }

    bool Matches(std::size_t w, std::size_t n)
    {
        // Both positions may equal their string's length, hence the extra row and column. The
        // reference stays valid through the recursion because the table is never resized.
        char& known = known_[w * (name_.size() + 1) + n];
        if (known == Unknown)
            known = Compute(w, n) ? Yes : No;
        return known == Yes;
    }

private:
    static constexpr char Unknown = 0;
    static constexpr char Yes = 1;
    static constexpr char No = 2;

    bool Compute(std::size_t w, std::size_t n)
    {
        if (w == wildcard_.size())
            return n == name_.size();
        const bool nameEnded = n == name_.size();
        switch (wildcard_[w])
        {
        case '*':
            // The star either ends here or takes one more character. Every step moves w or n
            // forward, so the recursion cannot come back to an unfinished pair.
            return Matches(w + 1, n) || (!nameEnded && Matches(w, n + 1));
        case '?':
            if (nameEnded || name_[n] == '.')
                return Matches(w + 1, n);
            return Matches(w + 1, n + 1);
        case '.':
            if (nameEnded)
            {
                // Lets "*.*" match "readme": the star takes the whole name, the dot is skipped at
                // its end, and the last star matches nothing. "*.txt" fails there because a letter
                // follows the dot.
                const bool extensionWildcard =
                    w + 1 == wildcard_.size() || wildcard_[w + 1] == '?' || wildcard_[w + 1] == '*';
                return extensionWildcard && Matches(w + 1, n);
            }
            return name_[n] == '.' && Matches(w + 1, n + 1);
        default:
            return !nameEnded && FoldUpper(wildcard_[w]) == FoldUpper(name_[n]) && Matches(w + 1, n + 1);
        }
    }

    std::string_view wildcard_;
    std::string_view name_;
    std::vector<char> known_;
};

bool Wanted(const std::filesystem::directory_entry& entry, ListEntries entries)
{
    // The error is dropped, so an entry whose type cannot be read counts as not wanted.
    std::error_code error;
    switch (entries)
    {
    case ListEntries::Files:
        return entry.is_regular_file(error);
    case ListEntries::Folders:
        return entry.is_directory(error);
    case ListEntries::FilesAndFolders:
        return entry.is_regular_file(error) || entry.is_directory(error);
    }
    return false;
}

} // namespace

bool MatchesWildcard(std::string_view wildcard, std::string_view name)
{
    return WildcardMatcher(wildcard, name).Matches(0, 0);
}

bool FileNameLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldUpper(a[i]);
        const unsigned char y = FoldUpper(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names equal after folding are ordered by their raw bytes, so "A" comes before "a" whatever
    // order the folder yields them in.
    return a < b;
}

std::vector<std::string> ListDirectory(const std::filesystem::path& folder, std::string_view wildcard,
                                       ListEntries entries)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                           error);
    // An error on opening or advancing ends the loop without throwing, and the names gathered so
    // far are still sorted and returned.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        std::string name = it->path().filename().string();
        if (Wanted(*it, entries) && MatchesWildcard(wildcard, name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return names;
}

} // namespace platform
