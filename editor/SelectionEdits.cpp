/*
 * Rewrites the geometry in a piece of model text in one forward pass over a lower-cased copy. Each
 * text edit wraps its settings in an Edit and hands it to Scan, which eats the input from the
 * front of a string_view and appends to an output string. FillStep reads four corners and asks the
 * Edit for new ones, StripStep lets the Edit read and write the vertex lines, and other characters
 * pass through one by one. The views point into Scan's local copy, so an Edit must not keep them.
 * SelectedFillCorners shares the token reading but scans for itself and writes no text.
 */
#include "editor/SelectionEdits.h"

#include "platform/core/Strings.h"

#include <cstddef>

using platform::Format;
using platform::ParseDouble;

namespace
{

// The cast matters where char is signed: bytes of 128 and up would turn negative and count as
// blank.
bool IsBlankAbove(char c)
{
    return static_cast<unsigned char>(c) > 32;
}

// Other control characters are neither white space here nor text to IsBlankAbove, so DropField
// stops at them and TrimFront leaves them.
bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Line breaks count as white space, so a trim can run on into the next line; RestOfLine relies on
// that to reach the next vertex or "endstrip".
std::string_view TrimFront(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i]))
    {
        ++i;
    }
    return text.substr(i);
}

// Unlike NextToken this runs over "/" and ":" and leaves the white space behind the field in
// place.
void DropField(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlankAbove(text[i]))
    {
        ++i;
    }
    text.remove_prefix(i);
}

// `count` must not exceed the source's length: substr would cut it down, but remove_prefix past
// the end is undefined.
void Move(std::string_view& source, std::string& target, std::size_t count)
{
    target.append(source.substr(0, count));
    source.remove_prefix(count);
}

struct Point
{
    double x;
    double y;
    double z;

    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
};

std::string Whole(const Point& p)
{
    return Format("%.0f/%.0f/%.0f", p.x, p.y, p.z);
}

// x/y/z as the edits read it: each number, then its token and separator.
Point ReadPoint(std::string_view& t)
{
    std::string ignored;
    Point p{};
    p.x = ParseDouble(t);
    NextToken(t, ignored, false);
    p.y = ParseDouble(t);
    NextToken(t, ignored, false);
    p.z = ParseDouble(t);
    // The third number is read but stays at the front of `t`, for the caller to remove with
    // NextToken or DropField: "10/20/30 5" leaves "30 5".
    return p;
}

// A strip's vertex line: position, normal and whatever follows them, up to
// its line break. What follows is kept without its leading white space, for
// the edit writes its own separator before it.
struct Vertex
{
    Point position;
    Point normal;
    std::string rest;
};

// Leaves `t` at the next text past indents and empty lines, or empty when there is no "\r". Either
// way `t` gets shorter, which is what brings the loop in StripStep to its end.
std::string RestOfLine(std::string_view& t)
{
    const std::size_t end = t.find('\r');
    std::string rest(TrimFront(t.substr(0, end)));
    t = end == std::string_view::npos ? std::string_view() : TrimFront(t.substr(end + 1));
    return rest;
}

Vertex ReadVertex(std::string_view& t)
{
    Vertex v{};
    t = TrimFront(t);
    v.position = ReadPoint(t);
    DropField(t);
    // This trim does not stop at a line break, so position and normal have to stand on the same
    // line.
    t = TrimFront(t);
    v.normal = ReadPoint(t);
    DropField(t);
    v.rest = RestOfLine(t);
    return v;
}

// What one edit does to a fill and to a strip's vertex lines; the scan
// around them is shared.
class Edit
{
public:
    virtual ~Edit() = default;

    virtual void Corners(std::array<Point, 4>& corners) const = 0;
    // Edits that leave strips as text see only fills.
    virtual bool EditsStrips() const { return true; }
    // Rewrites the vertex lines at the front of `t`: one line, or a pair.
    virtual std::string VertexLines(std::string_view& t) const = 0;
};

void FillStep(const Edit& edit, std::string_view& t, std::string& o)
{
    Move(t, o, 4);
    // Carries over what is left of the word and the white space after it, which brings the first
    // corner to the front.
    NextToken(t, o, true);
    std::string ignored;
    std::array<Point, 4> corners{};
    for (Point& corner : corners)
    {
        corner = ReadPoint(t);
        // After the fourth corner this also takes the white space, line breaks included; the
        // single space written below stands in for it.
        NextToken(t, ignored, false);
    }
    edit.Corners(corners);
    for (const Point& corner : corners)
    {
        o += Whole(corner) + " ";
    }
}

void StripStep(const Edit& edit, std::string_view& t, std::string& o)
{
    const std::size_t lineEnd = t.find('\r');
    Move(t, o, lineEnd == std::string_view::npos ? t.size() : lineEnd + 1);
    // Only the front is trimmed: the line break after a closing "endstrip"
    // stays with the text that follows.
    t = TrimFront(t);
    while (!t.empty() && !t.starts_with("endstrip"))
    {
        o += edit.VertexLines(t);
    }
    // A selection may stop inside a strip; the loop has then emptied `t` and there is no closing
    // word to copy.
    if (t.starts_with("endstrip"))
    {
        Move(t, o, 8);
    }
}

void Scan(const Edit& edit, std::string_view selected, std::string& o)
{
    // `t` views this copy, so it has to live as long as the loop. Lower case lets the keywords
    // match however they were typed.
    const std::string lower = platform::ToLower(selected);
    std::string_view t = lower;
    while (!t.empty())
    {
        if (t.starts_with("fill"))
        {
            FillStep(edit, t, o);
        }
        else if (edit.EditsStrips() && t.starts_with("endstrip"))
        {
            // Moved whole: copied letter by letter, its last five letters would match "strip" and
            // open a strip that is not there.
            Move(t, o, 8);
        }
        else if (edit.EditsStrips() && t.starts_with("strip"))
        {
            StripStep(edit, t, o);
        }
        else
        {
            // One character at a time, so a keyword is found anywhere in a line, not just at its
            // start.
            NextLine(t, o, 1);
        }
    }
}

std::string Run(const Edit& edit, std::string_view selected, bool leaveOriginal)
{
    // The original keeps its letter case, and the edited text follows it with no separator.
    std::string o = leaveOriginal ? std::string(selected) : std::string();
    Scan(edit, selected, o);
    return o;
}

class ShiftEdit final : public Edit
{
public:
    explicit ShiftEdit(Point by) : by_(by) {}

    void Corners(std::array<Point, 4>& corners) const override
    {
        for (Point& corner : corners)
        {
            corner = Moved(corner);
        }
    }

    // The normal goes through as text.
    std::string VertexLines(std::string_view& t) const override
    {
        const Point position = ReadPoint(t);
        // ReadPoint left the third number at the front; without this it would be written again
        // before the normal.
        DropField(t);
        return "\t" + Whole(Moved(position)) + " " + RestOfLine(t) + "\r";
    }

private:
    Point Moved(const Point& p) const { return {p.x + by_.x, p.y + by_.y, p.z + by_.z}; }

    Point by_;
};

// Edits that rewrite a strip's vertex lines two at a time, so that they can
// swap a pair. An odd strip's last line goes alone, leaving "endstrip" to
// close it.
class PairEdit : public Edit
{
public:
    std::string VertexLines(std::string_view& t) const override
    {
        const Vertex first = ReadVertex(t);
        if (t.empty() || t.starts_with("endstrip"))
        {
            return Pair(first, nullptr);
        }
        const Vertex second = ReadVertex(t);
        return Pair(first, &second);
    }

protected:
    virtual std::string Pair(Vertex first, const Vertex* second) const = 0;

    // Each vertex as "\tP \tN" + separator + rest + "\r ".
    static std::string Line(const Vertex& v, const char* separator)
    {
        return "\t" + Whole(v.position) + " \t" + Whole(v.normal) + separator + v.rest + "\r ";
    }
};

class StretchEdit final : public PairEdit
{
public:
    explicit StretchEdit(const StretchSettings& settings) : s_(settings) {}

    void Corners(std::array<Point, 4>& corners) const override
    {
        for (Point& corner : corners)
        {
            Stretch(corner);
        }
    }

private:
    std::string Pair(Vertex first, const Vertex* second) const override
    {
        Stretch(first.position);
        std::string out = Line(first, "\t");
        if (second != nullptr)
        {
            Vertex v = *second;
            Stretch(v.position);
            out += Line(v, "\t");
        }
        return out;
    }

    // Scales the distance from the origin, in percent: with origin 100 and factor 150, 120 becomes
    // 100 + 20 * 1.5 = 130. Normals are not passed through here.
    void Stretch(Point& p) const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (s_.stretch[axis])
            {
                p[axis] = s_.origin[axis] + (p[axis] - s_.origin[axis]) * s_.factor[axis] / 100.0;
            }
        }
    }

    // A reference, so the settings must outlive the edit; StretchText builds the edit for a single
    // call to Run.
    const StretchSettings& s_;
};

class ReflectEdit final : public PairEdit
{
public:
    explicit ReflectEdit(const ReflectSettings& settings) : s_(settings) {}

    void Corners(std::array<Point, 4>& corners) const override
    {
        for (Point& corner : corners)
        {
            Mirror(corner);
        }
        // Mirroring one axis reverses the direction in which the corners run round the panel.
        // Swapping neighbours, a b c d to b a d c, reverses it once more.
        corners = {corners[1], corners[0], corners[3], corners[2]};
    }

private:
    std::string Pair(Vertex first, const Vertex* second) const override
    {
        std::string out = Line(Reflected(first), " ");
        if (second != nullptr)
        {
            out += Line(Reflected(*second), " ");
        }
        return out;
    }

    void Mirror(Point& p) const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (s_.reflect[axis])
            {
                // A point lands as far beyond the centre as it was before it: with centre 100, 130
                // becomes 70.
                p[axis] = 2.0 * s_.centre[axis] - p[axis];
            }
        }
    }

    Vertex Reflected(Vertex v) const
    {
        Mirror(v.position);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (s_.reflect[axis])
            {
                // A normal is a direction, so it changes sign and the centre plays no part.
                v.normal[axis] = -v.normal[axis];
            }
        }
        return v;
    }

    const ReflectSettings& s_;
};

class ReverseEdit final : public PairEdit
{
public:
    // Keeps the first corner and runs round the others backwards: a b c d becomes a d c b.
    void Corners(std::array<Point, 4>& c) const override { c = {c[0], c[3], c[2], c[1]}; }

private:
    std::string Pair(Vertex first, const Vertex* second) const override
    {
        std::string out;
        if (second != nullptr)
        {
            // The second vertex goes out first, so lines a b c d e come back as b a d c e, a lone
            // last one keeping its place.
            out += Line(Turned(*second), "\t");
        }
        return out + Line(Turned(first), "\t");
    }

    static Vertex Turned(Vertex v)
    {
        v.normal = {-v.normal.x, -v.normal.y, -v.normal.z};
        return v;
    }
};

class RotateEdit final : public Edit
{
public:
    explicit RotateEdit(PanelTurn turn) : turn_(turn) {}

    void Corners(std::array<Point, 4>& c) const override
    {
        // Left turns a b c d into d a b c and Right into b c d a, so one undoes the other.
        c = turn_ == PanelTurn::Left ? std::array<Point, 4>{c[3], c[0], c[1], c[2]}
                                     : std::array<Point, 4>{c[1], c[2], c[3], c[0]};
    }
    bool EditsStrips() const override { return false; }
    // Not reached from Scan, which enters StripStep only when EditsStrips is true.
    std::string VertexLines(std::string_view&) const override { return std::string(); }

private:
    PanelTurn turn_;
};

} // namespace

// Removes at least one character from a source that is not empty, so loops built on it advance.
// "10/20 30" goes as "10/", then "20 ", then "30".
void NextToken(std::string_view& source, std::string& target, bool copy)
{
    std::size_t i = 0;
    if (!source.empty() && IsBlankAbove(source[0]))
    {
        while (i < source.size() && IsBlankAbove(source[i]) && source[i] != '/' && source[i] != ':')
        {
            ++i;
        }
    }
    if (i < source.size() && (source[i] == '/' || source[i] == ':'))
    {
        ++i;
    }
    while (i < source.size() && !IsBlankAbove(source[i]))
    {
        ++i;
    }
    if (copy)
    {
        target.append(source.substr(0, i));
    }
    source.remove_prefix(i);
}

void NextLine(std::string_view& source, std::string& target, int count)
{
    if (count >= 0)
    {
        if (source.size() >= static_cast<std::size_t>(count))
        {
            Move(source, target, static_cast<std::size_t>(count));
        }
        return;
    }
    std::size_t end = source.find_first_of("\r\n");
    if (end == std::string_view::npos)
    {
        // `source` stays as it was, so a caller going line by line has to deal with an unfinished
        // last line itself.
        return;
    }
    while (end < source.size() && (source[end] == '\r' || source[end] == '\n'))
    {
        ++end;
    }
    Move(source, target, end);
}

std::optional<std::string> ShiftText(std::string_view selected, const ShiftSettings& settings)
{
    const int copies = settings.repeat ? settings.repeatCount : 1;
    // A copy is about as long as the selection: a count that cannot fit is
    // refused before any copy is made.
    const std::size_t kept = settings.leaveOriginal ? selected.size() : 0;
    // Compared before subtracting, because the unsigned difference would wrap round when the
    // selection alone exceeds the limit.
    const std::size_t room = kept < MostEditedTextBytes ? MostEditedTextBytes - kept : 0;
    // Dividing avoids a product that could overflow. With a 1 MiB selection left in place 63 MiB
    // remain, so 63 copies pass and 64 are refused.
    if (copies > 0 && !selected.empty() && static_cast<std::size_t>(copies) > room / selected.size())
    {
        return std::nullopt;
    }
    std::string o = settings.leaveOriginal ? std::string(selected) : std::string();
    // Copies of nothing add nothing, however many.
    if (selected.empty())
    {
        return o;
    }
    // A repeat count of zero or less makes no copies and returns just the original, or nothing if
    // that is not kept.
    for (int m = copies; m >= 1; --m)
    {
        // Each copy starts from the selection itself, so rounding does not add up from copy to
        // copy. A count of 3 with w = 100 gives moves of 300, 200 and 100.
        Scan(ShiftEdit({m * settings.w, m * settings.l, m * settings.h}), selected, o);
        // Shifted far, a number may take hundreds of digits.
        if (o.size() > MostEditedTextBytes)
        {
            return std::nullopt;
        }
    }
    return o;
}

std::string StretchText(std::string_view selected, const StretchSettings& settings)
{
    return Run(StretchEdit(settings), selected, settings.leaveOriginal);
}

std::string ReflectText(std::string_view selected, const ReflectSettings& settings)
{
    return Run(ReflectEdit(settings), selected, settings.leaveOriginal);
}

std::string RotatePanelText(std::string_view selected, PanelTurn turn)
{
    return Run(RotateEdit(turn), selected, false);
}

std::string ReversePanelText(std::string_view selected)
{
    return Run(ReverseEdit(), selected, false);
}

std::vector<std::array<OverlayCorner, 4>> SelectedFillCorners(std::string_view text, float modelLength)
{
    constexpr float Scale = 0.03f;
    std::vector<std::array<OverlayCorner, 4>> fills;
    const std::string lower = platform::ToLower(text);
    std::string_view t = lower;
    std::string ignored;
    while (!t.empty())
    {
        if (!t.starts_with("fill"))
        {
            t.remove_prefix(1);
            continue;
        }
        t.remove_prefix(4);
        NextToken(t, ignored, false);
        // The reference holds while the corners are filled in, as the vector does not grow again
        // before the next "fill".
        std::array<OverlayCorner, 4>& fill = fills.emplace_back();
        for (OverlayCorner& corner : fill)
        {
            const Point p = ReadPoint(t);
            NextToken(t, ignored, false);
            // With a model length of 12, an L of 100 becomes 3 - 6 = -3, while a W of 100 becomes
            // 3.
            corner = {static_cast<float>(p.x) * Scale, static_cast<float>(p.y) * Scale - modelLength / 2.0f,
                      static_cast<float>(p.z) * Scale};
        }
    }
    return fills;
}
