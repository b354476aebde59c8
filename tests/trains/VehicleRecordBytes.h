/*
 * Builds the bytes of stored train records by hand, so that tests can compare the program's output
 * with them or feed it the forms of older format versions. VehicleFields::Write puts out the part
 * of one vehicle up to the chain marker; the caller then adds 'C' when another vehicle follows or
 * '.' at the end of the chain. After the last marker come the tails, last vehicle first, with the
 * label of the head just before the head's parameters. TrainSectionBytes joins these pieces into a
 * whole trains section.
 */
#pragma once

#include "platform/core/Archive.h"
#include "trains/Train.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One vehicle record written field by field in file order, as a program of
// format version `v` stored it. The values are those of a new vehicle unless
// a test changes them; for versions that stored speeds as whole numbers the
// speed fields hold the stored numbers.
struct VehicleFields
{
    std::uint16_t flags = 0;
    bool showInRoster = true;
    float maxSpeed = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    std::string stock;
    std::int32_t attachedToPrevious = 0;
    std::int32_t attachedToNext = 0;
    float speed = 0.0f;
    std::int16_t routeTargetX = -1;
    std::int16_t routeTargetY = -1;
    std::int16_t stateCode = -1;
    // Thirty points as x, y pairs, written only for the head of a train and only from version 20
    // on.
    std::array<float, 60> pathHistory{};
    float pathExtent = 0.0f;
    std::string route;
    std::string note;
    std::string destination = "Destination";
    std::string shuntDestination;
    std::array<float, 4> signalPositions{};
    std::array<float, 2> waitSignal{-1.0f, -1.0f};
    std::int16_t routeTargetValue = 0;
    std::array<float, 8> bogiesAndEnds{};
    std::array<float, 2> endHeights{};
    std::array<float, 4> attitude{};
    float speedLimit = 0.0f;
    std::uint8_t startHour = 255;
    std::uint8_t startMinute = 255;
    std::uint8_t startWindow = 255;
    std::string location;
    std::int32_t upDown = 0;
    std::int16_t gradient = 0;
    std::array<std::int32_t, 4> pantographs{0, 0, 1, 1};
    std::array<std::int32_t, 3> stopAndDoors{};
    bool doorsOpen = false;
    bool advice = false;
    float nodeX = 0.0f;
    float nodeY = 0.0f;
    float distance = 0.0f;
    std::uint8_t side = 0;
    std::uint8_t slot = 0;
    std::string number;
    std::string script;
    std::uint16_t unitId = 0;
    std::uint8_t driveOnSight = 0;
    std::array<float, 5> targetSpeeds{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    std::uint16_t moduleId = 0;
    std::int32_t diagramLine = -1;
    std::string diagramText;

    // Fields 1 to 59, up to the chain marker.
    void Write(platform::Archive& out, int v, bool head) const
    {
        out << flags;
        if (v < 55)
            out << std::uint8_t{9};
        if (v > 112)
            out << showInRoster;
        WriteSpeed(out, v, maxSpeed);
        out << centreX << centreY << stock;
        if (v > 20)
            out << attachedToPrevious << attachedToNext;
        WriteSpeed(out, v, speed);
        out << routeTargetX << routeTargetY << stateCode;
        // Below version 20 every vehicle carries one byte and three floats here. From 20 on the
        // head alone carries its path, so a wrong `head` shifts everything behind this point by 61
        // floats.
        if (v < 20)
            out << std::uint8_t{1} << 1.0f << 2.0f << 3.0f;
        else if (head)
        {
            for (float value : pathHistory)
                out << value;
            out << pathExtent;
        }
        out << route;
        if (v > 53)
            out << note;
        if (v > 92)
            out << destination;
        if (v > 98)
            out << shuntDestination;
        for (float value : signalPositions)
            out << value;
        if (v > 124)
            out << waitSignal[0] << waitSignal[1];
        out << routeTargetValue;
        for (float value : bogiesAndEnds)
            out << value;
        if (v > 21)
            out << endHeights[0] << endHeights[1];
        if (v > 35)
            for (float value : attitude)
                out << value;
        // The old form holds whole units, while the fields of WriteSpeed hold hundredths: the
        // tests read a stored limit of 60 and a stored speed of 6000 back as the same 26.8224.
        if (v < 60)
            out << static_cast<std::int16_t>(speedLimit);
        else
            out << speedLimit;
        out << startHour << startMinute << startWindow << location;
        if (v > 30)
            out << upDown;
        out << gradient;
        if (v > 87)
            out << pantographs[0] << pantographs[1];
        if (v > 111)
            out << pantographs[2] << pantographs[3];
        if (v > 131)
            out << stopAndDoors[0] << stopAndDoors[1] << stopAndDoors[2] << doorsOpen << advice;
        out << nodeX << nodeY << distance << side << slot << number;
        if (v > 65)
            out << script;
        if (v < 56)
            out << 0.0f << 0.0f;
        out << unitId;
        if (v < 47)
            out << static_cast<std::int32_t>(driveOnSight);
        else
            out << driveOnSight;
        for (float target : targetSpeeds)
        {
            // Signed, unlike WriteSpeed, so that the default of -1 keeps its sign in the 16-bit
            // form.
            if (v < 60)
                out << static_cast<std::int16_t>(target);
            else
                out << target;
            out << 0.0f << 0.0f;
        }
        out << moduleId;
        if (diagramLine >= 0)
            out << std::uint8_t{'d'} << diagramText << diagramLine << std::uint16_t{0} << std::uint16_t{0}
                << std::string() << std::int32_t{0};
    }

    static void WriteSpeed(platform::Archive& out, int v, float value)
    {
        if (v < 60)
            out << static_cast<std::uint16_t>(value);
        else
            out << value;
    }
};

// The count takes one byte, so a list of 256 values would be written with a count of 0. Records
// below version 100 have no count byte and need their floats written directly.
inline void WriteParameters(platform::Archive& out, const std::vector<float>& values)
{
    out << static_cast<std::uint8_t>(values.size());
    for (float value : values)
        out << value;
}

// The values a new train stores. Tests compare them byte for byte, so a changed default in CTrain
// needs the same change here.
inline std::vector<float> NewParameters()
{
    std::vector<float> values(CTrain::ParameterCount, 0.0f);
    values[7] = 80.0f;
    values[14] = 2.0f;
    values[23] = 100.0f;
    return values;
}

// The trains section holding one train of two vehicles as a program of
// format version `v` stored it.
inline std::string TrainSectionBytes(int v)
{
    // The class tag that introduces the first train record.
    platform::Archive tagged = platform::Archive::StoreToMemory();
    CTrain probe;
    tagged.WriteObject(&probe);
    platform::Archive record = platform::Archive::StoreToMemory();
    probe.Serialize(record);
    // WriteObject puts the tag in front of the bytes that Serialize writes, so taking the length
    // of the bare record off the tagged one leaves the tag. Both must come from the same unchanged
    // probe.
    const std::string tag = tagged.Bytes().substr(0, tagged.Bytes().size() - record.Bytes().size());

    platform::Archive out = platform::Archive::StoreToMemory();
    out.WriteCount(1);
    out.Write(tag.data(), tag.size());
    VehicleFields fields;
    fields.stock = "Engine";
    fields.speed = 10.0f;
    fields.Write(out, v, true);
    out << std::uint8_t{'C'};
    fields.stock = "Coach";
    fields.diagramLine = 1;
    fields.diagramText = "06:00 Up\nshed Down";
    fields.Write(out, v, false);
    out << std::uint8_t{'.'};
    // The first pass writes the tail of the coach and the second that of the engine, so the label
    // belongs to vehicle 1. Versions 68 to 99 store ten floats without a count, and older ones
    // store no parameters.
    for (int vehicle = 0; vehicle < 2; ++vehicle)
    {
        if (vehicle == 1 && v > 49)
            out << std::string("Joined");
        if (v > 99)
            WriteParameters(out, NewParameters());
        else if (v > 67)
            for (int n = 0; n < 10; ++n)
                out << 1.0f;
    }
    return out.Bytes();
}
