// The compiler's handlers that make triangles: vertex buffers with their
// index lists, four-cornered fills with their materials and labels, and
// strips.

#include "library/CompilerFields.h"
#include "library/ModelCompiler.h"
#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

using Vector = std::array<double, 3>;

Vector Minus(const Vector& a, const Vector& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vector Cross(const Vector& a, const Vector& b)
{
    // The order of the operands sets the sign, and ReadFill's choice of the visible side rests on
    // it.
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool IsZero(const Vector& a)
{
    // The comparison is exact: corners that differ by the smallest amount still make an edge.
    return a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0;
}

// A normal given as 0 0 0 has no direction and stays 0 0 0.
Vector Normalised(const Vector& a)
{
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // The test also catches a length that is infinite or not a number, so the division can't
    // spread such values into the vertices.
    if (length == 0.0 || !std::isfinite(length))
        return {0.0, 0.0, 0.0};
    return {a[0] / length, a[1] / length, a[2] / length};
}

std::uint32_t ComposeColour(double red, double green, double blue)
{
    // Only the low eight bits are kept, so 256 becomes 0 and isn't held at 255. This also keeps
    // one component from spilling into the next.
    const auto byte = [](double component) { return static_cast<std::uint32_t>(WholeNumber(component)) & 0xFFu; };
    // The alpha byte is full: 255, 2, 255 gives 0xFFFF02FF.
    return 0xFF000000u + byte(red) * 65536u + byte(green) * 256u + byte(blue);
}

std::uint32_t WithAlpha(std::uint32_t colour, std::uint32_t alpha)
{
    // The old alpha is masked out first, so 0xFF102030 with alpha 0x40 becomes 0x40102030.
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// Used on lines that come straight from NextLine, which haven't been lowered as those of
// ReadDefinitionBody have.
bool BeginsWithNoCase(std::string_view line, std::string_view start)
{
    return line.size() >= start.size() && platform::EqualsNoCase(line.substr(0, start.size()), start);
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// What a label's width takes from its tag: the whole number after the third
// blank over 16 times the one after the next ".".
double LabelWidth(std::string tag)
{
    // A pass that finds no blank leaves the tag as it is, so a tag with fewer blanks is read from
    // after its last one.
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t blank = tag.find(' ');
        if (blank != std::string::npos)
            tag.erase(0, blank + 1);
    }
    // For "<number 0 0 32.4/10.20.30:0>" this reads 32 and the row count is 4, which gives 32 /
    // (16 * 4) = 0.5.
    const int across = platform::ParseInt(tag);
    const std::size_t dot = tag.find('.');
    if (dot != std::string::npos)
        tag.erase(0, dot + 1);
    const int rows = platform::ParseInt(tag);
    // A tag without a row count has nothing to divide by: no width.
    return rows == 0 ? 0.0 : across / (16.0 * rows);
}

} // namespace

// Lets fills and strips with the same properties share a group. With skinTest set, a current skin
// ending in ".tga" makes the group transparent even if the caller asked for an opaque one.
cMeshGroup& cModelCompiler::FindOrAddMeshGroup(std::uint32_t vertexFormat, bool skinTest, bool transparent,
                                               bool indexed, const std::string& text, bool label, std::int32_t gloss)
{
    if (skinTest && skin_.size() >= 4 && platform::EqualsNoCase(std::string_view(skin_).substr(skin_.size() - 4), ".tga"))
        transparent = true;
    return groups_.FindOrAdd(vertexFormat, transparent, indexed, text, label, gloss);
}

// Makes a new group each time, because the indices of a vertex buffer count from the first vertex
// of its own group. The definition holds the group's address until FinishVertexBuffer, so adding
// other groups must not move it.
cMeshGroup& cModelCompiler::AddMeshGroup(std::uint32_t vertexFormat, bool skinTest, bool transparent, bool indexed,
                                         const std::string& text, std::int32_t gloss)
{
    if (skinTest && skin_.size() >= 4 && platform::EqualsNoCase(std::string_view(skin_).substr(skin_.size() - 4), ".tga"))
        transparent = true;
    return groups_.Add(vertexFormat, transparent, indexed, text, gloss);
}

CompiledVertex cModelCompiler::MakeVertex(std::uint32_t vertexFormat, const Corner& corner, std::uint32_t diffuse,
                                          std::uint32_t specular) const
{
    // Render axes: y is up and z runs along the model from its middle.
    const std::array<float, 3> position = {static_cast<float>(corner.position[0]),
                                           static_cast<float>(corner.position[2]),
                                           static_cast<float>(corner.position[1] - modelLength_ / 2.0)};
    // Normals get the same exchange of axes but no shift, being directions. With a length of 20, a
    // point at 0 along the model lands at -10 and one at 20 lands at 10.
    const std::array<float, 3> normal = {static_cast<float>(corner.normal[0]), static_cast<float>(corner.normal[2]),
                                         static_cast<float>(corner.normal[1])};
    // A coloured vertex takes no texture coordinates and a textured one takes no colours, so
    // callers may pass anything for the unused values.
    if (vertexFormat == model_cache::ColouredFormat)
        return CompiledVertex::Coloured(position, normal, diffuse, specular);
    return CompiledVertex::Textured(position, normal, static_cast<float>(corner.u), static_cast<float>(corner.v));
}

void cModelCompiler::ReadVertexBuffer(Definition& definition)
{
    const std::string_view* raw = NextLine(definition);
    bool coloured = false;
    // The marker line is optional. Without it the line just read is already the first vertex, so
    // the loop below starts with raw and doesn't fetch a new one.
    if (raw != nullptr && platform::ToLower(TrimmedText(*raw)) == "coloured")
    {
        coloured = true;
        raw = NextLine(definition);
    }
    // Later blocks of the same definition add to the first block's group, which keeps the vertex
    // numbers running on. The skin is the one in force at the first block.
    if (definition.vertexBufferGroup == nullptr)
    {
        definition.vertexBufferGroup = coloured
                                           ? &AddMeshGroup(model_cache::ColouredFormat, false, false, true, {}, 0)
                                           : &AddMeshGroup(model_cache::TexturedFormat, true, false, true, skin_, 0);
    }
    cMeshGroup& group = *definition.vertexBufferGroup;
    // Negating both x and y is a half turn about the upright axis, not a mirror image, so the
    // faces keep their winding.
    const double sign = definition.reversed ? -1.0 : 1.0;
    for (; raw != nullptr; raw = NextLine(definition))
    {
        std::string line = TrimmedText(*raw);
        if (BeginsWithNoCase(line, "</vertexbuffer>"))
            break;
        // These lines bypass the comment cutting of ReadDefinitionBody, so blank and comment lines
        // are dropped here.
        if (line.empty() || line[0] == '#')
            continue;
        Corner corner;
        const double x = ReadNumberField(line, definition.unitScale, floatMode_) * sign;
        const double y = ReadNumberField(line, definition.unitScale, floatMode_) * sign;
        const double z = ReadNumberField(line, definition.unitScale, floatMode_);
        // The offset is added after the turn, so it isn't negated itself.
        corner.position = {x + definition.offset[0], y + definition.offset[1], z + definition.offset[2]};
        Vector normal;
        // Scale 1.0, because a normal has no unit; its length is evened out below.
        for (double& component : normal)
            component = ReadFloatField(line, 1.0);
        corner.normal = Normalised(normal);
        // The normal makes the same half turn as the position, or reversed parts would be lit from
        // the wrong side.
        corner.normal[0] *= sign;
        corner.normal[1] *= sign;
        if (coloured)
        {
            const double red = ReadNumberField(line, 1.0, floatMode_);
            const double green = ReadNumberField(line, 1.0, floatMode_);
            const double blue = ReadNumberField(line, 1.0, floatMode_);
            const std::uint32_t colour = ComposeColour(red, green, blue);
            group.vertices.push_back(MakeVertex(model_cache::ColouredFormat, corner, colour, colour));
        }
        else
        {
            corner.u = ReadFloatField(line, 1.0);
            corner.v = ReadFloatField(line, 1.0);
            group.vertices.push_back(MakeVertex(model_cache::TexturedFormat, corner, 0, 0));
        }
    }
}

void cModelCompiler::ReadIndexedTriangles(Definition& definition)
{
    // An index list may come before any vertices. The group is then created as textured, and the
    // indices wait in the definition until its end.
    if (definition.vertexBufferGroup == nullptr)
        definition.vertexBufferGroup = &AddMeshGroup(model_cache::TexturedFormat, true, false, true, skin_, 0);
    while (const std::string_view* raw = NextLine(definition))
    {
        std::string line = TrimmedText(*raw);
        if (BeginsWithNoCase(line, "</indexedtrianglelist>"))
            break;
        if (line.empty() || line[0] == '#')
            continue;
        std::array<std::int32_t, 3> triangle{};
        for (std::int32_t& index : triangle)
            index = WholeNumber(ReadNumberField(line, 1.0, floatMode_));
        // Reversed, because the exchange of y and z turns the faces round.
        definition.vertexIndices.insert(definition.vertexIndices.end(), triangle.rbegin(), triangle.rend());
    }
}

void cModelCompiler::FinishVertexBuffer(Definition& definition)
{
    // Vertex numbers count over all the blocks of the definition, so they
    // can only be checked once it has ended. A triangle naming a vertex the
    // group lacks would make the renderer read beyond its buffer.
    cMeshGroup& group = *definition.vertexBufferGroup;
    // Indices are stored in 16 bits, so 65535 is the highest vertex number that fits, however many
    // vertices there are.
    const std::int64_t limit = std::min<std::int64_t>(static_cast<std::int64_t>(group.vertices.size()), 65536);
    const std::vector<std::int32_t>& indices = definition.vertexIndices;
    for (std::size_t first = 0; first + 3 <= indices.size(); first += 3)
    {
        // The number is tested while still signed and wide, because the cast below would turn -1
        // into 65535 and 65536 into 0.
        const auto inRange = [&](std::int32_t index) { return index >= 0 && index < limit; };
        // A triangle is kept or dropped whole, so the list stays in step by threes. With four
        // vertices, 2 3 4 is dropped because 4 isn't below the limit.
        if (std::all_of(indices.begin() + static_cast<std::ptrdiff_t>(first),
                        indices.begin() + static_cast<std::ptrdiff_t>(first + 3), inRange))
        {
            for (std::size_t i = first; i < first + 3; ++i)
                group.indices.push_back(static_cast<std::uint16_t>(indices[i]));
        }
    }
}

// Turns one line into two triangles, or four when both sides are wanted. The fields are taken from
// rest in order: texture name, four corners, then coordinates or colour; the marks are looked for
// in what remains.
void cModelCompiler::ReadFill(Definition& definition, std::string& rest)
{
    std::array<Corner, 4> corners;
    bool textured = rest.find('@', 1) != std::string::npos;
    std::string texture = skin_;
    if (rest.find('"', 1) != std::string::npos)
    {
        // Has to come before the corners are read, since the name stands in front of the numbers.
        texture = QuotedText(rest);
        textured = true;
    }
    for (Corner& corner : corners)
        corner.position = ReadPosition(definition, rest);

    enum class Sign
    {
        None,
        Dollar,
        Pound,
    };
    Sign sign = Sign::None;
    // Tested after the corners have been taken off, so the minus of a coordinate doesn't count as
    // a mark. "$" keeps the corners in the order given.
    if (Contains(rest, "$") || Contains(rest, "-"))
        sign = Sign::Dollar;
    // Comes second and so wins over "$" when both are present. The escape is the pound sign as a
    // single byte in Latin-1; it asks for both sides.
    if (Contains(rest, "\xA3") || Contains(rest, "="))
        sign = Sign::Pound;

    bool transparent = false;
    std::array<double, 3> components{};
    std::uint32_t colour = 0;
    if (textured)
    {
        const std::size_t at = rest.find('@');
        if (at != std::string::npos)
        {
            rest = TrimmedText(std::string_view(rest).substr(at + 1));
            for (Corner& corner : corners)
            {
                corner.u = ReadFloatField(rest, 1.0);
                // The file counts v from the other edge than the vertices do, so 0.25 becomes
                // 0.75.
                corner.v = 1.0 - ReadFloatField(rest, 1.0);
            }
        }
        else
        {
            // Without "@" the whole texture is laid over the four corners.
            static constexpr std::array<std::pair<double, double>, 4> Whole = {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}};
            for (std::size_t i = 0; i < 4; ++i)
                std::tie(corners[i].u, corners[i].v) = Whole[i];
        }
    }
    else
    {
        enum class Material
        {
            None,
            Glass,
            TintedGlass,
            Brass,
            Copper,
        };
        Material material = Material::None;
        // The star is part of the search, so "*tintedglass" doesn't match "*glass". If a line
        // names several materials, the last test that matches decides.
        if (Contains(rest, "*glass"))
            material = Material::Glass;
        if (Contains(rest, "*tintedglass"))
            material = Material::TintedGlass;
        if (Contains(rest, "*brass"))
            material = Material::Brass;
        if (Contains(rest, "*copper"))
            material = Material::Copper;
        transparent = material == Material::Glass || material == Material::TintedGlass;
        // The word stands in place of the three numbers, so none are read.
        if (Contains(rest, "transp"))
            components = {255, 2, 255};
        else
            for (double& component : components)
                component = ReadNumberField(rest, 1.0, floatMode_);
        // Composed before the material is looked at: glass only changes the alpha, while brass and
        // copper replace the colour altogether.
        colour = ComposeColour(components[0], components[1], components[2]);
        switch (material)
        {
        case Material::Glass:
            colour = WithAlpha(colour, 0x40);
            break;
        case Material::TintedGlass:
            colour = WithAlpha(colour, 0x80);
            break;
        case Material::Brass:
            colour = 0xFF0A0A0A;
            break;
        case Material::Copper:
            colour = 0xFF646464;
            break;
        case Material::None:
            break;
        }
    }

    std::string plain = rest;
    // The marks may stand inside a tag, so they are removed from a copy before searching:
    // "<&number" still counts as a label. The original is needed below to see which marks were
    // there.
    std::erase(plain, '$');
    std::erase(plain, '&');
    bool label = false;
    for (const char* tag : {"<number", "<name", "<location", "<place", "<custom", "<destination", "<route"})
        label = label || Contains(plain, tag);
    if (label)
    {
        textured = true;
        const std::size_t open = rest.find('<');
        const std::size_t close = rest.find('>', open);
        // Without a closing ">" the tag runs to the end of the line.
        std::string tag = rest.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
        const bool mirrored = tag.find('&', 1) != std::string::npos;
        if (tag.find_first_of("$&", 1) != std::string::npos)
        {
            components = {255, 2, 255};
            std::erase(tag, '$');
            std::erase(tag, '&');
        }
        const int row = labelCounter_;
        // Colour and row become part of the tag, and the tag is the group's texture text. With
        // colour 10 20 30 and row 2, ">" turns into "/10.20.30:2>", so labels with the same
        // wording but different rows stay apart.
        platform::ReplaceAll(tag, ">",
                             platform::Format("/%d.%d.%d:%d>", WholeNumber(components[0]),
                                              WholeNumber(components[1]),
                                              WholeNumber(components[2]), row));
        // Measured after the suffix is added, which can't upset the first number but does supply a
        // "." to a tag that had none.
        const double width = LabelWidth(tag);
        // Each label has a sixteenth of the height to itself: row 2 spans v from 0.125 to 0.1875.
        const double bottom = (row + 1) / 16.0;
        const double top = row / 16.0;
        // The mirrored set exchanges 0 and width and leaves v alone.
        const std::array<std::pair<double, double>, 4> coordinates =
            mirrored ? std::array<std::pair<double, double>, 4>{{{0, bottom}, {width, bottom}, {width, top}, {0, top}}}
                     : std::array<std::pair<double, double>, 4>{{{width, bottom}, {0, bottom}, {0, top}, {width, top}}};
        for (std::size_t i = 0; i < 4; ++i)
            std::tie(corners[i].u, corners[i].v) = coordinates[i];
        texture = tag;
        ++labelCounter_;
    }

    // The face normal from the first two distinct edges.
    Vector centre{};
    for (const Corner& corner : corners)
        for (std::size_t axis = 0; axis < 3; ++axis)
            centre[axis] += corner.position[axis] / 4.0;
    const std::array<Vector, 3> edges = {Minus(corners[0].position, corners[1].position),
                                         Minus(corners[1].position, corners[2].position),
                                         Minus(corners[2].position, corners[3].position)};
    // Repeated corners make zero edges, which have no direction. If corners 0 and 1 coincide, the
    // search settles on the edge from 1 to 2.
    std::size_t first = 0;
    while (first < edges.size() && IsZero(edges[first]))
        ++first;
    Vector e1{};
    // The closing edge stands in when no second usable edge turns up, as when the first three
    // corners coincide.
    Vector e2 = Minus(corners[3].position, corners[0].position);
    if (first < edges.size())
    {
        e1 = edges[first];
        for (std::size_t next = first + 1; next < edges.size(); ++next)
        {
            if (IsZero(edges[next]))
            {
                e2 = Minus(corners[3].position, corners[0].position);
                continue;
            }
            e2 = edges[next];
            // An edge equal to the first would give a zero cross product, so the search moves on
            // to the next.
            if (edges[next] != e1)
                break;
        }
    }
    const Vector n = Cross(e1, e2);
    // Negated because the exchange of y and z in MakeVertex turns the handedness round. The result
    // agrees with the winding 0, 1, 2 in render axes. If all corners coincide it stays 0 0 0.
    Vector faceNormal = Normalised({-n[0], -n[1], -n[2]});

    if (sign == Sign::None)
    {
        // Since the face normal is the negative of n, a product below zero means it points away
        // from the middle on that axis; one such axis is enough. A flat roof at height 3 with n =
        // (0, 0, 1) gives 3, so it is turned and its normal ends up pointing upwards. Half the
        // definition's length is the middle along y, so the length has to be read first.
        const bool outward = n[0] * centre[0] < 0 || n[1] * (centre[1] - definition.length / 2.0) < 0 ||
                             n[2] * centre[2] < 0;
        if (!outward)
        {
            // Rotates until corners 2 and 3 lie below 1 and 0, which keeps the winding. The limit
            // ends the search for faces that never meet this, such as level ones.
            for (int turns = 0; turns < 7 && !(corners[3].position[2] < corners[0].position[2] &&
                                              corners[2].position[2] < corners[1].position[2]);
                 ++turns)
                std::rotate(corners.begin(), corners.begin() + 1, corners.end());
            // Only positions change places; u and v stay with their slots. The winding is thereby
            // reversed, and the rotation above makes the swap one of left and right, not top and
            // bottom.
            std::swap(corners[0].position, corners[1].position);
            std::swap(corners[2].position, corners[3].position);
            faceNormal = {-faceNormal[0], -faceNormal[1], -faceNormal[2]};
        }
    }
    for (Corner& corner : corners)
        corner.normal = faceNormal;

    const std::uint32_t format = textured ? model_cache::TexturedFormat : model_cache::ColouredFormat;
    cMeshGroup& group = textured ? FindOrAddMeshGroup(format, true, false, false, texture, label, 0)
                                 : FindOrAddMeshGroup(format, false, transparent, false, {}, false, 0);
    // Positions alone decide, because corners at one place may still differ in texture
    // coordinates.
    const auto same = [&](std::size_t a, std::size_t b) { return corners[a].position == corners[b].position; };
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c)
    {
        group.AddTriangle(MakeVertex(format, corners[a], colour, colour), MakeVertex(format, corners[b], colour, colour),
                          MakeVertex(format, corners[c], colour, colour));
    };
    // The quad is split along the line from corner 0 to corner 2. If corner 3 repeats corner 2,
    // only this first triangle is drawn, which is how a three-cornered fill works.
    if (!same(1, 0) && !same(1, 2))
        triangle(0, 1, 2);
    if (!same(2, 0) && !same(2, 3))
        triangle(0, 2, 3);
    if (sign == Sign::Pound)
    {
        // The back gets u exchanged from side to side, so the picture isn't mirrored when seen
        // from behind. Normals and winding are reversed to match, and both sides go into the same
        // group.
        std::swap(corners[0].u, corners[1].u);
        std::swap(corners[2].u, corners[3].u);
        for (Corner& corner : corners)
            corner.normal = {-faceNormal[0], -faceNormal[1], -faceNormal[2]};
        if (!same(2, 0) && !same(2, 1))
            triangle(0, 2, 1);
        if (!same(3, 0) && !same(3, 2))
            triangle(0, 3, 2);
    }
}

// Reads texture, colour and material from the strip's own line, then takes points from the
// following lines until the strip closes. Every point from the third on makes one triangle with
// the two before it.
void cModelCompiler::ReadStrip(Definition& definition, std::string& rest)
{
    std::string texture;
    bool textured = false;
    if (rest.find('"') != std::string::npos)
    {
        texture = QuotedText(rest);
        textured = true;
    }
    const double red = ReadNumberField(rest, 1.0, floatMode_, true);
    const double green = ReadNumberField(rest, 1.0, floatMode_, true);
    const double blue = ReadNumberField(rest, 1.0, floatMode_, true);
    std::uint32_t diffuse = ComposeColour(red, green, blue);
    std::uint32_t specular = diffuse;
    bool transparent = false;
    std::int32_t gloss = 0;
    const std::size_t star = rest.find('*');
    if (star != std::string::npos)
    {
        // A number after the star is gloss in tenths: "*50" gives 5.
        gloss = platform::ParseInt(std::string_view(rest).substr(star + 1)) / 10;
        if (Contains(rest, "*glass"))
        {
            // The named materials override the colours and the gloss read above. Tinted glass
            // keeps its gloss and its specular colour and changes only the alpha and the
            // transparency.
            diffuse = WithAlpha(diffuse, 0x40);
            gloss = 10;
            specular = 0xFFFFFFFF;
            transparent = true;
        }
        if (Contains(rest, "*tintedglass"))
        {
            diffuse = WithAlpha(diffuse, 0x80);
            transparent = true;
        }
        if (Contains(rest, "*brass"))
        {
            diffuse = 0xFFFFD246;
            gloss = 10;
            specular = 0xFF0000FF;
        }
        if (Contains(rest, "*copper"))
        {
            diffuse = 0xFFFF9646;
            gloss = 10;
            specular = 0xFF0000FF;
        }
    }
    cMeshGroup* group = textured ? &FindOrAddMeshGroup(model_cache::TexturedFormat, true, transparent, false, texture,
                                                       false, gloss)
                                 : &FindOrAddMeshGroup(model_cache::ColouredFormat, false, transparent, false, {},
                                                       false, gloss);
    // Holds corners, not finished vertices, because the vertex format can still change in the
    // middle of a strip.
    std::array<Corner, 3> window;
    int points = 0;
    while (const std::string_view* raw = NextLine(definition))
    {
        std::string line = TrimmedText(*raw);
        if (platform::EqualsNoCase(line, "[end]") || BeginsWithNoCase(line, "endstrip"))
            break;
        StripKeyword(line, "<.");
        // Strip lines skip WithoutComment, and here a "#" or "//" cuts at any position, the first
        // included. With neither present both searches give npos, and so does the minimum.
        const std::size_t comment = std::min(line.find('#'), line.find("//"));
        if (comment != std::string::npos)
            line.erase(comment);
        line = TrimmedText(line);
        // A line may hold several points. The loop ends only because the reads take their fields
        // off the front of the line.
        while (!line.empty())
        {
            // The two latest points move down. Slot 2 still holds the previous point, so a point
            // with no "@" in the rest of its line keeps that point's texture coordinates.
            window[0] = window[1];
            window[1] = window[2];
            Corner& point = window[2];
            Vector position;
            for (double& component : position)
                component = ReadNumberField(line, definition.unitScale, floatMode_);
            Vector normal;
            for (double& component : normal)
                component = ReadNumberField(line, 1.0, floatMode_);
            point.normal = Normalised(normal);
            // Placed deals with the position only, so the normal's half turn for a reversed
            // definition is done by hand below.
            point.position = Placed(definition, position);
            if (definition.reversed)
            {
                point.normal[0] = -point.normal[0];
                point.normal[1] = -point.normal[1];
            }
            const std::size_t at = line.find('@');
            if (at != std::string::npos)
            {
                if (!textured)
                {
                    // The first coordinates in a coloured strip move it to a textured group with
                    // the current skin. Triangles already made stay in the old group.
                    group = &FindOrAddMeshGroup(model_cache::TexturedFormat, true, false, false, skin_, false, 0);
                    textured = true;
                }
                line = TrimmedText(std::string_view(line).substr(at + 1));
                point.u = ReadFloatField(line, 1.0);
                point.v = 1.0 - ReadFloatField(line, 1.0);
            }
            ++points;
            // Asked again for each point, because group may just have changed, and all three
            // vertices must have the format of the group they go into.
            const std::uint32_t format = group->vertexFormat;
            const auto vertex = [&](std::size_t slot) { return MakeVertex(format, window[slot], diffuse, specular); };
            if (points >= 3)
            {
                // Each new point turns the winding round, so every other triangle has two corners
                // exchanged to keep all faces on one side. Points A B C D give A C B and then B C
                // D.
                if (points % 2 == 1)
                    group->AddTriangle(vertex(0), vertex(2), vertex(1));
                else
                    group->AddTriangle(vertex(0), vertex(1), vertex(2));
            }
            line = TrimmedText(line);
        }
    }
}
