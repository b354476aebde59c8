/*
 * Builds the bytes of a layout file in memory, so that a test can hand the loader a file of a
 * chosen format version. The fields hold the values, and Bytes() streams them in file order
 * through a platform::Archive, writing a versioned field only when the version reaches its
 * LayoutVersion gate. A test changes the fields it cares about first and calls Bytes() afterwards;
 * the call leaves the fields as they are. The program's own storing code is not used, so the
 * order, widths and gates here have to follow the format by hand.
 */
#pragma once

#include "app/Cell.h"
#include "app/LayoutVersion.h"
#include "platform/core/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

// A layout file as a program of any format version wrote it, built field by
// field, with a value in every field that differs from a new layout's.
struct LayoutBytes
{
    // Holds only what differs between the trees; Bytes() gives them all one size. The kind has to
    // stay below 128, because the loose form of versions 118 and 119 adds 0x80 to it within one
    // byte.
    struct Tree
    {
        std::uint8_t kind;
        float x;
        float y;
    };
    // A scenery item record of the loose scenery list of versions 118 and
    // 119: type, flags, position, p1 to p3, angle.
    struct LooseItem
    {
        // For a record with the tree flag this is the tree's kind, and p1 and p2 are its width and
        // height. For other items it is the scenery type id.
        std::uint16_t type;
        std::uint8_t flags;
        float x;
        float y;
        float z;
        float p1;
        float p2;
        float angle;
    };
    struct ToDo
    {
        float x;
        float y;
        std::string text;
    };
    struct Plan
    {
        std::string bitmap;
        double x;
        double y;
    };

    // The tests take 500 as the running program's build: a file of 501 is refused as newer, and
    // Store() is expected to write 500 again.
    std::int32_t build = 500;
    // Chooses which fields Bytes() writes. The default is 132, which the byte-for-byte test
    // expects as the bytes 84 00 after the build.
    int version = CurrentLayoutFileVersion;

    std::string readme = "<p>Read me</p>";
    std::string signalType = "GW";
    std::int32_t awsRamps = 1;
    std::int32_t groundPlane = 0;
    std::string speedSign = "Speed40";
    std::string gradientBoard = "Gradient";
    std::string whistleBoard = "Whistle";
    std::string awsModel = "AWS2";
    float awsDistance = 150.0f;
    std::int32_t seaPlane = 1;
    std::int32_t seaLevel = -3;
    std::int32_t autoLevel = 0;
    // Before the metric flag became a bool, any non-zero number meant metric.
    std::int32_t metric = 7;
    bool track3D = false;
    std::int32_t sunrise = 6;
    std::int32_t sunset = 21;
    std::int32_t timetableWindow = 9;
    std::string rockTexture = "Granite.bmp";
    std::string grassTexture = "Meadow.bmp";
    std::string skyTexture = "Dusk.jpg";
    float lineSpacing = 4.25f;
    float wireHeight = 5.5f;
    std::int32_t ohle = 1;
    float postSpacing = 55.0f;
    float cutWidth = 2.5f;
    std::int32_t ranges[7] = {9000, 2500, 1900, 1800, 1700, 1600, 1400};
    std::string label = "Junction";
    std::uint16_t labelCellX = 2000;
    std::uint16_t labelCellY = 2100;
    // The version test reads the first tree through GetFirstTree(), so no other tree may come
    // ahead of it in its cell.
    std::vector<Tree> trees = {{3, 20005.0f, 21005.0f}, {4, 20015.0f, 21005.0f}, {5, 20025.0f, 21015.0f}};
    // Versions 118 and 119 also keep other scenery in that list: a shed,
    // and a tree of kind 6 as an item record with the tree flag.
    std::vector<LooseItem> looseItems = {{1, 0x00, 20105.0f, 21105.0f, 2.0f, 1.0f, 1.0f, 0.5f},
                                         {6, 0x02, 20115.0f, 21105.0f, 0.0f, 5.0f, 8.0f, 0.0f}};
    std::uint8_t hour = 10;
    std::uint8_t minute = 20;
    std::uint8_t second = 30;
    float referenceX = 21000.0f;
    float referenceY = 22000.0f;
    float zeroX = 23000.0f;
    float zeroY = 24000.0f;
    // The trains section as it stands in the file; empty for none.
    std::string trainSection;
    // Each pair is the route name and then the entry's text; Bytes() writes them the other way
    // round.
    std::vector<std::pair<std::string, std::string>> timetable = {{"Up", "Station 10:00"},
                                                                  {"Down", "Station 11:00"}};
    std::vector<std::string> sceneryTypes = {"Shed", "Signal box"};
    std::string panelName = "Panel A";
    std::uint16_t trainCounter = 7;
    std::vector<ToDo> toDos = {{25000.0f, 25000.0f, "Ballast"}};
    // -1 stores the external list's path in place of the markers.
    bool externalToDoList = false;
    std::string toDoFile = "todo.txt";
    // What this build reads past: lever records of the lever frame, text
    // labels of the panel and user points of the first terrain surface.
    std::int32_t levers = 0;
    std::int32_t panelLabels = 0;
    std::uint32_t terrainPoints = 0;
    std::string leverFrameName = "Box";
    float leverFrameX = 26000.0f;
    float leverFrameY = 26500.0f;
    std::string scriptText;
    // The persistent-variable block, when the file says one follows.
    std::string scriptVariables;
    std::string dutyDiagrams = "Duty 1";
    std::string referenceLayout = "reference.trk3";
    // May be empty only where the list form is written or no plan at all. A version with
    // OverlayPlan but without OverlayPlanList stores plans.front(), which needs an element.
    std::vector<Plan> plans = {{"plan.bmp", 20000.0, 20500.0}, {"detail.bmp", 21000.0, 21500.0}};
    std::int32_t currentPlan = 1;

    std::string Bytes() const
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        const int v = version;
        // The C++ type of each operand decides how many bytes it takes, hence spellings such as
        // std::int32_t{0} and 1.0f. Another type here would shift everything after it.
        out << build << static_cast<std::uint16_t>(v);
        if (v >= LayoutVersion::Readme)
            out << readme;
        out << signalType << awsRamps << groundPlane;
        if (v >= LayoutVersion::SignBoards)
            out << speedSign << gradientBoard << whistleBoard;
        if (v >= LayoutVersion::AwsRampModel)
            out << awsModel << awsDistance;
        out << seaPlane << seaLevel << autoLevel;
        // The metric value 7 goes out as true in the newer form and as the plain number in the
        // older one; the loader has to make 1 of both.
        if (v >= LayoutVersion::MetricAndTrack3D)
            out << (metric != 0) << track3D;
        else if (v >= LayoutVersion::MetricFlag)
            out << metric;
        if (v >= LayoutVersion::Daylight)
            out << sunrise << sunset;
        if (v >= LayoutVersion::TimetableWindow)
            out << timetableWindow;
        if (v >= LayoutVersion::TrackLayingDefaults)
        {
            out << rockTexture << grassTexture;
            // The sky texture sits inside the block, not at its end, so a version without it has
            // the line spacing group directly after the grass texture.
            if (v >= LayoutVersion::SkyTexture)
                out << skyTexture;
            out << std::int32_t{0} << lineSpacing << wireHeight << ohle << std::int32_t{0} << postSpacing
                << cutWidth;
        }
        // Track types come first and overhead line types second, each behind a gate of its own.
        for (int table = 0; table < 2; ++table)
        {
            if (v >= (table == 0 ? LayoutVersion::TrackTypeTable : LayoutVersion::OhleTypes))
                out << std::int32_t{0} << std::int32_t{-1};
        }
        if (v >= LayoutVersion::DisplayRanges)
        {
            for (std::int32_t range : ranges)
                out << range;
        }
        out << std::uint8_t{4} << std::int32_t{1} << labelCellX << labelCellY << cCell::LabelFollows << label
            << std::int32_t{0};
        if (v >= LayoutVersion::LinkSection)
            out << std::uint8_t{0};
        if (v >= LayoutVersion::TreeSection)
        {
            // Sizes are hundredths here, height before width: 800 and 500 load as 8 high and 5
            // wide, the size the loose form writes as 5.0f and 8.0f. The 255 after the loop ends
            // the list, so no tree may have that kind.
            for (const Tree& tree : trees)
                out << tree.kind << std::uint16_t{800} << std::uint16_t{500} << tree.x << tree.y << 1.0f;
            out << std::uint8_t{255};
        }
        else if (v >= LayoutVersion::LooseSceneryTrees)
        {
            // The old list of loose scenery. A tree: the kind with the top
            // bit set, position, width and height; any other item: a
            // non-zero byte and its item record.
            for (const Tree& tree : trees)
                out << static_cast<std::uint8_t>(0x80 + tree.kind) << tree.x << tree.y << 1.0f << 5.0f << 8.0f;
            // A tree of kind 3 went out as 0x83 above; the 1 has its top bit clear and so
            // announces an item record. The 1.0f after p2 stands for p3, which has no field. The
            // closing 0 ends the list.
            for (const LooseItem& item : looseItems)
            {
                out << std::uint8_t{1} << item.type << item.flags << item.x << item.y << item.z << item.p1
                    << item.p2 << 1.0f << item.angle;
            }
            out << std::uint8_t{0};
        }
        out << second << minute << hour << referenceX << referenceY;
        if (v >= LayoutVersion::ZeroPoint)
            out << zeroX << zeroY;
        // A non-empty section goes in raw, with no length added, so the string has to begin with
        // its own train count.
        if (trainSection.empty())
            out.WriteCount(0);
        else
            out.Write(trainSection.data(), trainSection.size());
        for (std::size_t entry = 0; entry < timetable.size(); ++entry)
        {
            // The last byte tells whether another entry follows: 1 after "Up", 0 after "Down".
            out << std::uint8_t{1} << timetable[entry].second << timetable[entry].first
                << static_cast<std::uint8_t>(entry + 1 < timetable.size() ? 1 : 0);
        }
        // An empty name takes index 0 and is counted, so two names give a count of 3 and "Shed"
        // gets index 1, the type of the loose shed.
        out << std::uint8_t{1} << static_cast<std::int32_t>(sceneryTypes.size() + 1) << "";
        for (const std::string& name : sceneryTypes)
            out << name;
        if (v >= LayoutVersion::Terrain)
        {
            for (int surface = 0; surface < (v >= LayoutVersion::SecondTerrain ? 2 : 1); ++surface)
            {
                if (v >= LayoutVersion::TerrainTextures)
                    out << "";
                // Only the first surface gets points; the second is written with a count of 0.
                const std::uint32_t points = surface == 0 ? terrainPoints : 0;
                // The count is stored in three ways. The oldest has 16 signed bits, so
                // terrainPoints must not exceed 32767 there.
                if (v >= LayoutVersion::TerrainForms)
                    out << std::int32_t{0} << points;
                else if (v >= LayoutVersion::TerrainLongPointCount)
                    out << static_cast<std::int32_t>(points);
                else
                    out << static_cast<std::int16_t>(points);
                // Blank records of the right length: two points take 26 zero bytes with terrain
                // textures and 24 without.
                const std::string records(points * (v >= LayoutVersion::TerrainTextures ? 13 : 12), '\0');
                out.Write(records.data(), records.size());
            }
        }
        out << std::uint8_t{1} << panelName << std::int32_t{2};
        if (v >= LayoutVersion::PanelOverlayBitmap)
            out << "panel.bmp";
        out << 10.0f << 20.0f;
        if (v >= LayoutVersion::PanelScript)
            out << "";
        out << panelLabels;
        for (std::int32_t label = 0; label < panelLabels; ++label)
            out << std::uint8_t{4} << std::int32_t{0} << std::int32_t{0} << std::int32_t{40}
                << std::int32_t{10} << "Up Main";
        out << std::uint8_t{0};
        out << trainCounter;
        if (v >= LayoutVersion::ToDoList)
        {
            if (externalToDoList)
            {
                out << std::int32_t{-1} << toDoFile;
            }
            else
            {
                out << static_cast<std::int32_t>(toDos.size());
                for (const ToDo& marker : toDos)
                    out << marker.x << marker.y << marker.text << std::int32_t{0};
            }
        }
        if (v >= LayoutVersion::LeverFrames)
        {
            out << std::uint8_t{1} << leverFrameName << "BX" << levers;
            if (v >= LayoutVersion::LeverFrameScriptFile)
                out << "box.txt";
            out << leverFrameX << leverFrameY;
            // The one gate that works backwards: this value is written for older versions and left
            // out from LeverFrameSpareDropped on.
            if (v < LayoutVersion::LeverFrameSpareDropped)
                out << 0.0f;
            if (v >= LayoutVersion::NotBlockPost)
                out << std::int32_t{1};
            for (std::int32_t lever = 0; lever < levers; ++lever)
            {
                // Three separate strings. Without the << between them the compiler would join the
                // literals into one, and the record would be two strings short.
                out << "1"
                    << "2"
                    << "";
                if (v >= LayoutVersion::LeverFlags)
                    out << "";
                out << std::uint8_t{'s'} << 20010.0f << 21010.0f;
            }
            if (v >= LayoutVersion::BlockInstruments)
                out << std::int32_t{0};
            out << panelName;
            if (v >= LayoutVersion::ActiveLeverFrame)
                out << std::uint8_t{0};
            out << std::uint8_t{0};
        }
        if (v >= LayoutVersion::DocumentScript)
        {
            out << scriptText;
            if (v >= LayoutVersion::ScriptVariables)
            {
                // The block follows its flag byte raw, so it must bring its own end mark. An empty
                // block leaves just the 0.
                out << static_cast<std::uint8_t>(scriptVariables.empty() ? 0 : 1);
                out.Write(scriptVariables.data(), scriptVariables.size());
            }
        }
        if (v >= LayoutVersion::DutyDiagrams)
            out << dutyDiagrams;
        if (v >= LayoutVersion::ReferenceLayout)
            out << referenceLayout;
        if (v >= LayoutVersion::OverlayPlanList)
        {
            out << static_cast<std::int32_t>(plans.size());
            for (const Plan& plan : plans)
                WritePlan(out, plan);
            // An empty list ends after its count, with no current plan behind it.
            if (!plans.empty())
                out << currentPlan;
        }
        else if (v >= LayoutVersion::OverlayPlan)
        {
            WritePlan(out, plans.front());
        }
        return out.Bytes();
    }

    static void WritePlan(platform::Archive& out, const Plan& plan)
    {
        out << plan.bitmap << 2.0 << plan.x << plan.y << true << 100.0 << 80.0;
    }
};
