/*
 * Reads the model files of a library line by line and writes an HTML table of syntax errors,
 * missing textures, missing components and models defined more than once. Run takes the categories
 * in turn; each folder is walked recursively, and each line of its files may hand a name to
 * CheckTexture, UseComponent or DefineModel. Repeated definitions become rows as they are met,
 * while the other findings wait in lists until the category's walk is over, since a component may
 * be defined after its first use.
 */
#include "editor/LibraryCheck.h"

#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "platform/core/FileTimes.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace
{

constexpr const char* ReportName = "Library Check.htm";
constexpr const char* PlainCell = "<td>";
constexpr const char* ShadedCell = "<td style=\"background-color: #ccccff\">";
constexpr const char* RedFont = "<font color=\"red\">";

// The name serves both as the heading in the report and as the folder below the library root.
struct Category
{
    const char* name;
    const char* mask;
};

// Scenery must stand before Track, whose components are also looked up among the scenery names
// gathered by then.
const Category Categories[] = {
    {"Stock", "*.stk"}, {"Scenery", "*.stc"}, {"Signals", "*.sig"}, {"Track", "*.stt"}, {"OHLE", "*.stc"},
};

// The keywords of a component line, as the check strips them: each test is
// made on what the ones before it left.
const std::pair<const char*, std::size_t> ComponentKeywords[] = {
    {"includelit", 10}, {"headlamp", 8}, {"taillamp", 8}, {"headobject", 10}, {"tailobject", 10},
    {"include", 7},     {"wheel", 5},    {"doorset", 7},  {"doorh", 5},       {"door", 4},
    {"bogie", 5},
};

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && platform::EqualsNoCase(text.substr(0, start.size()), start);
}

// A figure of a model line: digits with a sign or a point.
bool IsFigure(std::string_view token)
{
    // "-1.5" passes; "-" fails for want of a digit and "left" for its letters.
    return token.find_first_of("0123456789") != std::string_view::npos &&
           token.find_first_not_of("+-.0123456789") == std::string_view::npos;
}

// Without the ASCII blanks and control bytes at either side, in place.
std::string_view TrimmedView(std::string_view text)
{
    // The result looks into the caller's bytes, so it holds only while these stay unchanged.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// A door's own fields stand between its position and its model, read as
// the model compiler reads them: a sliding door's two lengths and its side
// words, a door set's number and one side word. A line without them is
// left as it is.
void TakeDoorFields(bool doorSet, std::string& rest)
{
    // TakeToken removes what it reads, so the try is made on a copy: a token that is no figure,
    // perhaps the model's name, stays in place.
    const auto takeFigure = [&rest]
    {
        std::string copy = rest;
        if (IsFigure(TakeToken(copy, true)))
            rest = std::move(copy);
    };
    // The word must end at a blank or at the end of the text, or a model called "leftdoor" would
    // lose its first four letters.
    const auto takeWord = [&rest](std::string_view word)
    {
        if (!StartsWith(rest, word) ||
            (rest.size() > word.size() && static_cast<unsigned char>(rest[word.size()]) > 32))
            return false;
        rest = TrimmedText(std::string_view(rest).substr(word.size()));
        return true;
    };
    takeFigure();
    if (doorSet)
    {
        // At most one side word is taken from a door set.
        for (const std::string_view side : {"right", "left", "auto"})
        {
            if (takeWord(side))
                break;
        }
        return;
    }
    takeFigure();
    takeWord("right");
    takeWord("left");
}

// Cut before a "//" or a "#" that does not start the text.
std::string WithoutComment(const std::string& text)
{
    // npos is the largest value, so the minimum is the earlier of the two marks, or npos when
    // neither is there.
    std::size_t cut = text.find("//", 1);
    cut = std::min(cut, text.find('#', 1));
    return cut == std::string::npos ? text : text.substr(0, cut);
}

std::string FileStamp(const std::filesystem::path& file)
{
    // The fields have fixed widths and run from year to minute, so comparing two stamps as text
    // compares their times. A file whose time cannot be read counts as changed at the epoch, older
    // than nearly everything.
    const std::optional<std::int64_t> seconds = platform::FileModificationTime(file);
    std::tm local{};
    const std::time_t time = static_cast<std::time_t>(seconds.value_or(0));
    localtime_r(&time, &local);
    return platform::Format("%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min);
}

} // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty string, which a caller can tell from a file that does not open.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path LibraryCheckReportPath()
{
    const std::filesystem::path cacheCopy = CacheCopyOf(ReportName);
    return cacheCopy.empty() ? platform::ProgramFolder() / ReportName : cacheCopy;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeHtml(const std::string& text)
{
    static const std::pair<std::string_view, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    // One pass, never returning to what it has written: "&amp;lt;" becomes "&lt;" and not "<". An
    // "&" that begins none of the four entities is copied as it is.
    for (std::size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& [entity, c] : Entities)
        {
            if (text.compare(i, entity.size(), entity) == 0)
            {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string TakeToken(std::string& text, bool dotsAllowed)
{
    std::size_t end = 0;
    while (end < text.size())
    {
        // The index moves on before the test, so the separator belongs to the token: "12/3 x"
        // gives "12/" and leaves "3 x". A blank separator is trimmed off again below.
        const char c = text[end++];
        if (c == '/' || c == ':' || (!dotsAllowed && c == '.') || static_cast<unsigned char>(c) <= 32)
            break;
    }
    // The token must be taken before the next statement replaces the text it is cut from.
    std::string token = TrimmedText(std::string_view(text).substr(0, end));
    text = TrimmedText(std::string_view(text).substr(end));
    return token;
}

cLibraryCheck::cLibraryCheck(std::filesystem::path libraryRoot, std::function<void()> repaint)
    : root_(std::move(libraryRoot)), repaint_(std::move(repaint))
{
}

bool cLibraryCheck::Run(const std::filesystem::path& report, std::string& error)
{
    report_ = "<h1>Library Check</h1>\n";
    report_ += "<font face=\"arial narrow\">";
    report_ += "<table>\n";
    rowCount_ = 0;
    sceneryNames_.clear();
    for (const Category& category : Categories)
    {
        // The first file that cannot be opened ends the whole check, and the report is not
        // written, so one from an earlier run stays as it was.
        if (!CheckModelFolder(category.name, category.mask))
        {
            error = error_;
            return false;
        }
    }
    report_ += "</table>\n";
    report_ += "<font color=\"red\">Red file is <b>older</b></font>\n";
    std::error_code ignored;
    // A failure here needs no message of its own: the write below then fails and gives the reason.
    std::filesystem::create_directories(report.parent_path(), ignored);
    std::string why;
    if (!platform::ReplaceFileContents(report, report_, &why))
    {
        error = "Can't open file " + platform::FileNameInText(report.string()) + ": " +
                platform::FileNameInText(why);
        return false;
    }
    return true;
}

bool cLibraryCheck::CheckModelFolder(const std::string& category, const std::string& mask)
{
    // A track type places scenery models along its track: it finds its
    // components among the scenery, as the program does.
    componentsFromScenery_ = category == "Track";
    // These belong to one category, so a model defined in Stock does not satisfy a component used
    // in Signals. The report and the scenery names carry on from category to category.
    defined_.clear();
    missingNames_.clear();
    missingComponents_.clear();
    syntaxErrors_.clear();
    missingTextures_.clear();
    report_ += "<tr><td colspan=\"3\">";
    report_ += "<h2>";
    report_ += category;
    report_ += "</h2>\n";
    report_ += "</td></tr>\n";
    // A category without a folder is no error; it leaves just its heading.
    if (const auto folder = platform::ResolveUnder(root_, category))
    {
        if (!CollectFileDates(*folder, mask))
            return false;
    }
    if (category == "Scenery")
    {
        for (const auto& [name, definition] : defined_)
            sceneryNames_.insert(name);
    }
    // Models of the extra library are not the modeller's to mend.
    const auto write = [this](const char* kind, const char* colour, const auto& rows)
    {
        // The two texts are joined so that one search covers both, and the "|" keeps a match from
        // arising across the seam.
        for (const auto& [what, file] : rows)
        {
            if ((what + "|" + file).find("XPL") == std::string::npos)
                WriteRow(kind, colour + EscapeHtml(what) + "</font>", EscapeHtml(file));
        }
    };
    write("Syntax", RedFont, syntaxErrors_);
    write("Missing Texture", "<font color=\"green\">", missingTextures_);
    // A row is added at a component's first use, and DefineModel takes the name out of
    // missingNames_ if its model turns up later. Only rows whose name is still there are reported,
    // so the order in which files are read does not matter.
    std::vector<std::pair<std::string, std::string>> stillMissing;
    for (const auto& row : missingComponents_)
    {
        if (missingNames_.count(row.first) != 0)
            stillMissing.push_back(row);
    }
    write("Missing Component", "<font color=\"blue\">", stillMissing);
    return true;
}

bool cLibraryCheck::CollectFileDates(const std::filesystem::path& folder, const std::string& mask)
{
    // A folder that is refused here counts as done, not as a failure, so the walk goes on with the
    // rest.
    if (!visited_.Enter(folder))
        return true;
    if (repaint_)
        repaint_();
    for (const std::string& name : ListLibraryFolders(folder))
    {
        if (!CollectFileDates(folder / name, mask))
            return false;
    }
    if (repaint_)
        repaint_();
    for (const std::string& name : ListLibraryFiles(folder, mask))
    {
        // A listed name that leads to no regular file is passed over.
        const std::optional<std::filesystem::path> file = RegularFileUnder(folder, name);
        if (file && !CheckModelFile(*file, FileStamp(*file)))
            return false;
    }
    return true;
}

namespace
{

// Far beyond any keyword line of a model file.
constexpr std::size_t MostCheckedLineBytes = 4096;

} // namespace

bool cLibraryCheck::CheckModelFile(const std::filesystem::path& file, const std::string& stamp)
{
    // Read in pieces and never mapped: a model file may be far larger than
    // the lines the check looks at, and only those are kept. Blanks before a
    // line's first character are trimmed anyway and never stored, so a file
    // of nothing but blanks or zeros costs no memory however long it is.
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error_ = "Can't open file " + platform::FileNameInText(file.string());
        return false;
    }
    // Otherwise a "skin" line ahead of the first "name" would take its default picture from the
    // file read before.
    currentModel_.clear();
    std::vector<char> piece(1 << 20);
    std::string line;
    // The last read usually falls short and ends the loop, but the bytes it did get are still
    // handled in that round.
    while (in)
    {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        std::string_view rest(piece.data(), static_cast<std::size_t>(in.gcount()));
        while (!rest.empty())
        {
            // Line ends count as blanks too, so empty lines vanish here and never reach
            // CheckModelLine.
            if (line.empty())
            {
                const auto text = std::find_if(rest.begin(), rest.end(),
                                               [](char c) { return static_cast<unsigned char>(c) > 32; });
                rest.remove_prefix(static_cast<std::size_t>(text - rest.begin()));
                if (rest.empty())
                    break;
            }
            // A line may span several pieces and grows with each. It never exceeds the limit, so
            // the subtraction below cannot wrap round, and a full line appends nothing more.
            const std::size_t end = rest.find('\n');
            // What the check looks at stands at a line's start: the rest of
            // a longer line is passed over, so that one line as long as the
            // file is not held whole, nor copied into the check's lists.
            line.append(rest.substr(0, std::min(end, MostCheckedLineBytes - line.size())));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            CheckModelLine(TrimmedView(line), file, stamp);
            line.clear();
        }
    }
    // The last line of a file need not end in a line feed.
    if (!line.empty())
        CheckModelLine(TrimmedView(line), file, stamp);
    return true;
}

void cLibraryCheck::CheckModelLine(std::string_view own, const std::filesystem::path& file,
                                   const std::string& stamp)
{
    // This must come before the component test, where "wheelbase" would pass for a "wheel" line.
    if (StartsWith(own, "#") || StartsWith(own, "//") || StartsWithNoCase(own, "imperialfloat") ||
        StartsWithNoCase(own, "wheelbase"))
        return;
    if (StartsWithNoCase(own, "skin"))
    {
        // Without a file name the picture is the current model's name with ".bmp", so this relies
        // on the "name" line having been read earlier.
        std::string name = TrimmedText(own.substr(4));
        if (name.empty())
            name = currentModel_ + ".bmp";
        else if (name.front() == '"')
        {
            name.erase(0, 1);
            const std::size_t close = name.find('"');
            // Both a missing closing quote and an empty pair are syntax errors. After a missing
            // quote the rest of the line is still looked up as a texture; an empty pair leaves
            // nothing to look up.
            if (close == std::string::npos || close == 0)
                syntaxErrors_.emplace_back(platform::ToLower(own), StoredPathText(file));
            if (close != std::string::npos)
                name.resize(close);
        }
        if (!name.empty())
            CheckTexture(name, file);
        return;
    }
    bool component = false;
    for (const auto& [keyword, length] : ComponentKeywords)
        component = component || StartsWithNoCase(own, keyword);
    if (component)
    {
        // Component names are compared in lower case, as DefineModel receives them.
        const std::string line = platform::ToLower(own);
        std::string rest = line;
        // The longer words stand first in the table: were "include" tried before "includelit",
        // "lit" would be left in front of the position.
        for (const auto& [keyword, length] : ComponentKeywords)
        {
            if (StartsWith(rest, keyword))
                rest.erase(0, length);
        }
        rest = TrimmedText(rest);
        // "include 0/12.5/3 coach" loses "0/", "12.5/" and "3" and leaves "coach". Dots are
        // allowed so that 12.5 stays one token.
        for (int i = 0; i < 3; ++i)
            TakeToken(rest, true);
        // The test is made on the whole line, since the keyword is already gone from the rest. A
        // wheel has two more fields before its model.
        if (StartsWith(line, "wheel"))
        {
            TakeToken(rest, true);
            TakeToken(rest, true);
        }
        if (StartsWith(line, "door"))
            TakeDoorFields(StartsWith(line, "doorset") || StartsWith(line, "doorh"), rest);
        // These marks go wherever they stand, so that only other bracketed text is left for the
        // step below.
        for (const char* mark : {"[d3d]", "[left]", "[right]", "[front]", "[back]", "="})
            platform::ReplaceAll(rest, mark, "");
        rest = TrimmedText(WithoutComment(TrimmedText(rest)));
        // Any other bracketed text is dropped only from the front: "[x] coach" becomes "coach".
        const std::size_t close = rest.find(']', 1);
        if (StartsWith(rest, "[") && close != std::string::npos)
            rest = TrimmedText(std::string_view(rest).substr(close + 1));
        // The sign goes with everything attached to it: "<2 coach" becomes "coach".
        if (StartsWith(rest, "<") || StartsWith(rest, ">"))
            TakeToken(rest, true);
        // One "!" and then one "?" are taken, in that order, so "!?coach" also gives "coach".
        if (StartsWith(rest, "!"))
            rest.erase(0, 1);
        if (StartsWith(rest, "?"))
            rest.erase(0, 1);
        if (!rest.empty())
            UseComponent(rest, file);
        return;
    }
    if (StartsWithNoCase(own, "name"))
    {
        // The lower-case form is the key for lookups; currentModel_ keeps the letters as written,
        // for the default picture of a "skin" line.
        const std::string name = TrimmedText(WithoutComment(platform::ToLower(own.substr(4))));
        currentModel_ = TrimmedText(WithoutComment(std::string(own.substr(4))));
        if (!name.empty())
            DefineModel(name, file, stamp);
        return;
    }
    // A picture named in quotes anywhere else on a line; one without a
    // quote before it gives no file name to look for.
    const std::size_t bmp = platform::FindNoCase(own, ".bmp", 1);
    if (bmp == std::string::npos)
        return;
    // The nearest quote before the extension opens the name. In tex "a.bmp" the quote is at 4 and
    // ".bmp" at 6, so 6 + 4 - 4 - 1 = 5 characters are taken: a.bmp.
    const std::size_t quote = own.rfind('"', bmp);
    if (quote != std::string::npos)
        CheckTexture(std::string(own.substr(quote + 1, bmp + 4 - quote - 1)), file);
}

// The cells are inserted as HTML, so callers must escape names and paths themselves. The row count
// runs on through all categories, and so does the shading.
void cLibraryCheck::WriteRow(const std::string& first, const std::string& second, const std::string& third)
{
    // The report's rows alternate plain and shaded, from a plain first one.
    const std::string cell = rowCount_++ % 2 == 0 ? PlainCell : ShadedCell;
    report_ += "<tr>";
    report_ += cell + first + "</td>";
    report_ += cell + second + "</td>";
    report_ += cell + third + "</td></tr>\n";
}

void cLibraryCheck::CheckTexture(std::string name, const std::filesystem::path& file)
{
    if (name.find('.') == std::string::npos)
        name += ".bmp";
    // Only the first folder is cut off: "a/b/c.bmp" becomes "b/c.bmp". A slash at the very start
    // does not count as a folder by itself, so "/c.bmp" stays whole.
    const std::size_t slash = name.find('/', 1);
    if (slash != std::string::npos)
        name.erase(0, name.find('/') + 1);
    // The model's own folder is tried before the shared "textures" folder.
    if (RegularFileUnder(file.parent_path(), name))
        return;
    if (const auto textures = platform::ResolveUnder(root_, "textures"))
    {
        if (RegularFileUnder(*textures, name))
            return;
    }
    missingTextures_.emplace_back(name, RelativeFile(file));
}

void cLibraryCheck::UseComponent(const std::string& name, const std::filesystem::path& file)
{
    // A name already noted as missing gets no second row, so the report shows the first file that
    // uses it.
    if (defined_.count(name) != 0 || missingNames_.count(name) != 0 ||
        (componentsFromScenery_ && sceneryNames_.count(name) != 0))
        return;
    // This leaves before the name is noted; otherwise a use here would hide the same missing
    // component in a later file that is reported.
    if (StoredPathText(file).find("XPL") != std::string::npos)
        return;
    missingNames_.insert(name);
    missingComponents_.emplace_back(name, RelativeFile(file));
}

void cLibraryCheck::DefineModel(const std::string& name, const std::filesystem::path& file,
                                const std::string& stamp)
{
    const std::string relative = RelativeFile(file);
    // A second definition gives a row with this file in the middle cell and the earlier one in the
    // last.
    const auto previous = defined_.find(name);
    if (previous != defined_.end())
    {
        const bool previousOlder = previous->second.stamp < stamp;
        const auto shown = [](const std::string& text, bool red)
        { return red ? RedFont + EscapeHtml(text) + "</font>" : EscapeHtml(text); };
        WriteRow(EscapeHtml(name), shown(relative, !previousOlder),
                 shown(previous->second.file, previousOlder));
    }
    // The newest find replaces the earlier one, so a third definition is compared with the second.
    defined_[name] = {relative, stamp};
    // Clears a use that came before this definition.
    missingNames_.erase(name);
}

std::string cLibraryCheck::RelativeFile(const std::filesystem::path& file) const
{
    // This works on the path's text alone and does not touch the disk.
    return StoredPathText(file.lexically_relative(root_));
}
