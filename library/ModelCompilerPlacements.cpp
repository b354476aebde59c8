// The compiler's handlers that place other models as parts: bogies, wheels,
// motion, pantographs, doors, lamps, the driver, tilting and suspended
// bodies, cab controls, gauges, indicators and click areas. Each makes one
// placement block and queues the named model as a sub-model.

#include "library/CompilerFields.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/ModelCompiler.h"
#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double DegreesToRadians = 0.017453292519943295;

struct ControlWord
{
    const char* word;
    std::int32_t number;
};

// The hotspot and the control test their words in different orders.
constexpr ControlWord HotspotWords[] = {{"power", 0}, {"brake", 1},    {"locobrake", 2}, {"cutoff", 3},
                                        {"aws", 7},   {"combined", 5}, {"master", 6},    {"gear", 8}};
constexpr ControlWord ControlWords[] = {{"power", 0},    {"brake", 1}, {"locobrake", 2}, {"cutoff", 3},
                                        {"combined", 5}, {"aws", 7},   {"master", 6},    {"gear", 8}};

// Tries the words in table order and takes the first that fits. When none does, number is left as
// it was and false comes back, so each caller has its own fallback: ReadHotspot reads a number,
// ReadControl stores -1.
template <std::size_t N>
bool ReadControlWord(std::string& rest, const ControlWord (&words)[N], std::int32_t& number)
{
    for (const ControlWord& candidate : words)
    {
        if (StripKeyword(rest, candidate.word))
        {
            number = candidate.number;
            return true;
        }
    }
    return false;
}

} // namespace

// A reversed definition makes a half turn about the upright axis, so x and y change sign and z
// does not. With offset 0, 10, 0 the position 1, 2, 3 lands at 1, 12, 3, or at -1, 8, 3 when
// reversed.
cModelCompiler::Vector cModelCompiler::Placed(const Definition& definition, const Vector& position)
{
    const Vector& offset = definition.offset;
    if (definition.reversed)
        return {offset[0] - position[0], offset[1] - position[1], offset[2] + position[2]};
    return {position[0] + offset[0], position[1] + offset[1], position[2] + offset[2]};
}

// Takes three numbers off the front of rest and scales them before Placed adds the offset.
// floatReads picks ReadFloatField, which is not given the model's float mode.
cModelCompiler::Vector cModelCompiler::ReadPosition(const Definition& definition, std::string& rest,
                                                    bool floatReads) const
{
    Vector position;
    for (double& component : position)
        component = floatReads ? ReadFloatField(rest, definition.unitScale)
                               : ReadNumberField(rest, definition.unitScale, floatMode_);
    return Placed(definition, position);
}

double cModelCompiler::ReadLengthField(const Definition& definition, std::string& rest) const
{
    return ReadNumberField(rest, definition.unitScale, floatMode_);
}

double cModelCompiler::ReadPlainNumber(std::string& rest) const
{
    return ReadNumberField(rest, 1.0, floatMode_);
}

// Drops an optional '<' or '>' and the number after it. The number is read only to move rest past
// it; its value is not kept.
void cModelCompiler::SkipMarker(std::string& rest) const
{
    if (!rest.empty() && (rest[0] == '<' || rest[0] == '>'))
    {
        rest.erase(0, 1);
        ReadPlainNumber(rest);
    }
}

// Fills the first three parameters in radians when a '[' comes next, so an angle of 90 is stored
// as about 1.571. Without the bracket they stay as they were, but rest is trimmed either way,
// which lets the '!' test that follows see the next character.
void cModelCompiler::ReadRotation(std::string& rest, cPartPlacement& placement) const
{
    rest = TrimmedText(rest);
    if (rest.empty() || rest[0] != '[')
        return;
    rest.erase(0, 1);
    for (std::size_t axis = 0; axis < 3; ++axis)
        placement.parameters[axis] = ReadPlainNumber(rest) * std::numbers::pi / 180.0;
}

// Only the very first character is tested, so a blank before the '!' hides it.
std::uint8_t cModelCompiler::FixedReversed(std::string& rest)
{
    if (rest.empty() || rest[0] != '!')
        return 0;
    rest.erase(0, 1);
    return 1;
}

// Two turns cancel: a '!' inside a reversed definition gives 0, and a line without one gives 1
// there.
std::uint8_t cModelCompiler::RelativeReversed(const Definition& definition, std::string& rest)
{
    const bool turned = FixedReversed(rest) != 0;
    return turned != definition.reversed ? 1 : 0;
}

// Everything still in rest becomes the name, so this has to come after the other fields are read.
void cModelCompiler::NamePlacement(cPartPlacement& placement, const std::string& rest)
{
    placement.SetName(TrimmedText(rest));
    QueueSubModel(placement.name);
}

// A name that is waiting or already in the done list is not queued again, which also ends the
// chain when two models place each other.
void cModelCompiler::QueueSubModel(const std::string& name)
{
    if (std::find(subModelQueue_.begin(), subModelQueue_.end(), name) == subModelQueue_.end() &&
        std::find(subModelsDone_.begin(), subModelsDone_.end(), name) == subModelsDone_.end())
        subModelQueue_.push_back(name);
}

// Sends keywords with a syntax of their own to their readers and handles the rest here. Text is
// eaten from the front of rest, so the order of the reads is the order of the fields on the line.
void cModelCompiler::ReadPlacement(Definition& definition, std::string_view keyword, std::string& rest)
{
    if (keyword == "includelit" || keyword == "taillight" || keyword == "headlight" || keyword == "tailobject" ||
        keyword == "headobject" || keyword == "driver")
        return ReadLight(definition, rest);
    if (keyword == "control")
        return ReadControl(definition, rest);
    if (keyword == "hotspot")
        return ReadHotspot(definition, rest);
    if (keyword == "doorh" || keyword == "doorset")
        return ReadDoorSet(definition, rest);
    if (keyword == "door")
        return ReadDoor(definition, rest);

    cPartPlacement placement;
    if (keyword == "igauge" || keyword == "indicator")
    {
        placement.kind = keyword == "igauge" ? cPartPlacement::Gauge : cPartPlacement::Indicator;
        placement.selector = WholeNumber(ReadPlainNumber(rest));
        const Vector position = ReadPosition(definition, rest, true);
        placement.x = position[0];
        placement.y = position[1];
        placement.z = position[2];
        if (placement.kind == cPartPlacement::Gauge)
        {
            for (std::size_t i = 0; i < 6; ++i)
                placement.parameters[i] = ReadFloatField(rest, 1.0) * std::numbers::pi / 180.0;
        }
        placement.reversed = RelativeReversed(definition, rest);
        NamePlacement(placement, rest);
        placements_.push_back(std::move(placement));
        return;
    }

    // The rest read position, lengths, marker, reversed flag and name.
    struct Layout
    {
        const char* keyword;
        cPartPlacement::Kind kind;
        int lengths;
        bool floatAfterLengths;
        bool marker;
        // When set, the '!' is weighed against the definition's own direction; when clear, the '!'
        // alone decides.
        bool relative;
    };
    static constexpr Layout Layouts[] = {
        {"tilt", cPartPlacement::Tilt, 0, false, true, false},
        {"suspend", cPartPlacement::Suspend, 0, false, true, false},
        {"bogie", cPartPlacement::Bogie, 0, false, true, false},
        {"motion1", cPartPlacement::Motion1, 0, false, true, false},
        {"trolleyunit", cPartPlacement::TrolleyUnit, 1, false, false, false},
        {"trolleypole", cPartPlacement::TrolleyPole, 1, false, false, false},
        {"pantograph", cPartPlacement::Pantograph, 0, false, true, false},
        {"panarm", cPartPlacement::PanArm, 1, false, true, true},
        {"motion2", cPartPlacement::Motion2, 2, true, true, true},
        {"motion3", cPartPlacement::Motion3, 3, false, true, true},
        {"wheel", cPartPlacement::Wheel, 2, false, true, true},
    };
    const auto layout = std::find_if(std::begin(Layouts), std::end(Layouts),
                                     [&](const Layout& candidate) { return keyword == candidate.keyword; });
    if (layout == std::end(Layouts))
        return;
    placement.kind = layout->kind;
    const Vector position = ReadPosition(definition, rest);
    placement.x = position[0];
    placement.y = position[1];
    placement.z = position[2];
    // Counts the slots filled so far, so that motion2, with two lengths, puts its extra number in
    // parameters[2].
    int parameter = 0;
    for (int i = 0; i < layout->lengths; ++i)
        placement.parameters[static_cast<std::size_t>(parameter++)] = ReadLengthField(definition, rest);
    if (layout->floatAfterLengths)
        placement.parameters[static_cast<std::size_t>(parameter++)] = ReadFloatField(rest, 1.0);
    if (layout->marker)
        SkipMarker(rest);
    placement.reversed = layout->relative ? RelativeReversed(definition, rest) : FixedReversed(rest);
    NamePlacement(placement, rest);
    // A bogie's layout has no lengths, so parameters[0] is free to carry the wheelbase. The lookup
    // needs the name and so follows NamePlacement; if the index has no such model, the parameter
    // keeps its default.
    if (placement.kind == cPartPlacement::Bogie)
    {
        if (cLibraryEntry* bogie = StockIndex.FindModel(placement.name))
            placement.parameters[0] = bogie->GetWheelbase();
    }
    placements_.push_back(std::move(placement));
}

void cModelCompiler::ReadLight(Definition& definition, std::string& rest)
{
    cPartPlacement placement;
    // The kind comes from the words anywhere in the line, the part's name
    // included; the last found wins.
    placement.kind = cPartPlacement::IncludeLit;
    // Last means last in this table, not on the line: a headlight line whose part is named "driver
    // lamp" becomes a Driver placement. A line with none of these words stays IncludeLit.
    static constexpr std::pair<const char*, cPartPlacement::Kind> Words[] = {
        {"headlight", cPartPlacement::Headlight}, {"taillight", cPartPlacement::Taillight},
        {"headobject", cPartPlacement::HeadObject}, {"driver", cPartPlacement::Driver},
        {"tailobject", cPartPlacement::TailObject}};
    for (const auto& [word, kind] : Words)
    {
        if (definition.line.find(word) != std::string::npos)
            placement.kind = kind;
    }
    Vector position;
    for (double& component : position)
        component = ReadNumberField(rest, definition.unitScale, floatMode_);
    // Lamps are written with x the other way round.
    const Vector& offset = definition.offset;
    // Placed does not fit here, since x is mirrored in both directions and y alone follows the
    // definition's. With offset 0, 10, 0 the position 1, 2, 3 gives -1, 12, 3, or -1, 8, 3 when
    // reversed.
    const double along = definition.reversed ? -position[1] : position[1];
    placement.x = offset[0] - position[0];
    placement.y = offset[1] + along;
    placement.z = offset[2] + position[2];
    SkipMarker(rest);
    ReadRotation(rest, placement);
    placement.reversed = RelativeReversed(definition, rest);
    NamePlacement(placement, rest);
    placements_.push_back(std::move(placement));
}

// The position is used as it comes, with no offset or turn added here, so the caller has to pass
// one that is already placed in the model.
void cModelCompiler::PlaceRotatedInclude(Definition& definition, const Vector& position, std::string& rest)
{
    cPartPlacement placement;
    placement.kind = cPartPlacement::RotatedInclude;
    placement.x = position[0];
    placement.y = position[1];
    placement.z = position[2];
    ReadRotation(rest, placement);
    placement.reversed = FixedReversed(rest);
    // The definition's direction goes into the angles, which is why the '!' was read with
    // FixedReversed: the flag would otherwise count it a second time. Angles of 0, 10, 0 degrees
    // become 0, -10, 180.
    if (definition.reversed)
    {
        placement.parameters[2] += std::numbers::pi;
        placement.parameters[1] = -placement.parameters[1];
    }
    NamePlacement(placement, rest);
    placements_.push_back(std::move(placement));
}

// A click area shows no model, so no name is read and nothing is queued. Its lengths are scaled
// but, unlike the position, neither offset nor turned.
void cModelCompiler::ReadHotspot(Definition& definition, std::string& rest)
{
    cPartPlacement placement;
    placement.kind = cPartPlacement::Hotspot;
    if (!ReadControlWord(rest, HotspotWords, placement.selector))
        placement.selector = WholeNumber(ReadPlainNumber(rest));
    const Vector position = ReadPosition(definition, rest);
    placement.x = position[0];
    placement.y = position[1];
    placement.z = position[2];
    for (double& length : placement.parameters)
        length = ReadLengthField(definition, rest);
    placement.extra = WholeNumber(ReadPlainNumber(rest));
    placements_.push_back(std::move(placement));
}

// Expects an axis letter first: with x, y or z the two numbers after the control word are angles,
// with b they and a third are lengths. Another letter, or an empty rest, adds no placement.
void cModelCompiler::ReadControl(Definition& definition, std::string& rest)
{
    if (rest.empty())
        return;
    const char axis = rest[0];
    if (axis != 'x' && axis != 'y' && axis != 'z' && axis != 'b')
        return;
    rest = TrimmedText(std::string_view(rest).substr(1));
    cPartPlacement placement;
    placement.kind = cPartPlacement::Control;
    Vector position;
    for (double& component : position)
        component = ReadFloatField(rest, definition.unitScale);
    // A number is not accepted in place of the word, as it is in ReadHotspot; it would be read as
    // the first of the values below.
    if (!ReadControlWord(rest, ControlWords, placement.selector))
        placement.selector = -1;
    // Skips blanks, control bytes and commas before the numbers. The signed cast makes bytes from
    // 128 up negative, so those are skipped as well.
    const auto kept = std::find_if_not(rest.begin(), rest.end(), [](char c)
                                       { return static_cast<signed char>(c) < 33 || c == ','; });
    rest.erase(rest.begin(), kept);
    const double a = ReadFloatField(rest, 1.0);
    const double b = ReadFloatField(rest, 1.0);
    if (axis == 'b')
    {
        placement.parameters[0] = a * definition.unitScale;
        placement.parameters[1] = b * definition.unitScale;
        placement.parameters[2] = ReadFloatField(rest, definition.unitScale);
    }
    else
    {
        placement.parameters[0] = a * DegreesToRadians;
        placement.parameters[1] = b * DegreesToRadians;
    }
    const Vector placed = Placed(definition, position);
    placement.x = placed[0];
    placement.y = placed[1];
    placement.z = placed[2];
    placement.reversed = RelativeReversed(definition, rest);
    placement.extra = axis;
    NamePlacement(placement, rest);
    placements_.push_back(std::move(placement));
}

void cModelCompiler::ReadDoorSet(Definition& definition, std::string& rest)
{
    cPartPlacement placement;
    placement.kind = cPartPlacement::DoorSet;
    Vector position;
    for (double& component : position)
        component = ReadNumberField(rest, definition.unitScale, floatMode_);
    // This number is optional and is recognised by a digit or '-'. Otherwise the text is left for
    // the side word or the name.
    if (!rest.empty() && (rest[0] == '-' || (rest[0] >= '0' && rest[0] <= '9')))
        placement.parameters[0] = ReadPlainNumber(rest);
    // Placed before the side is chosen, because auto looks at the final x. With no offset, a door
    // at x 1.2 gets selector 1; in a reversed definition x becomes -1.2 and the selector 0. A
    // written right or left is not turned this way.
    const Vector placed = Placed(definition, position);
    placement.x = placed[0];
    placement.y = placed[1];
    placement.z = placed[2];
    if (StripKeyword(rest, "right"))
        placement.selector = 1;
    else if (StripKeyword(rest, "left"))
        placement.selector = 0;
    else
    {
        // The word auto is removed to keep it out of the name; leaving it out means the same. An x
        // of exactly 0 gives selector 0.
        StripKeyword(rest, "auto");
        placement.selector = placement.x > 0 ? 1 : 0;
    }
    placement.reversed = RelativeReversed(definition, rest);
    NamePlacement(placement, rest);
    placements_.push_back(std::move(placement));
}

// Unlike in ReadDoorSet, two lengths are read without a test and there is no auto: with neither
// side word the selector keeps its default.
void cModelCompiler::ReadDoor(Definition& definition, std::string& rest)
{
    cPartPlacement placement;
    placement.kind = cPartPlacement::Door;
    Vector position;
    for (double& component : position)
        component = ReadNumberField(rest, definition.unitScale, floatMode_);
    placement.parameters[0] = ReadLengthField(definition, rest);
    placement.parameters[1] = ReadLengthField(definition, rest);
    if (StripKeyword(rest, "right"))
        placement.selector = 1;
    if (StripKeyword(rest, "left"))
        placement.selector = 0;
    const Vector placed = Placed(definition, position);
    placement.x = placed[0];
    placement.y = placed[1];
    placement.z = placed[2];
    placement.reversed = RelativeReversed(definition, rest);
    NamePlacement(placement, rest);
    placements_.push_back(std::move(placement));
}
