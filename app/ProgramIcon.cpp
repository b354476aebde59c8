#include "app/ProgramIcon.h"

#include <string_view>

std::string ProgramIconSvg()
{
    // Drawn on a 64-unit square: sky, ground, two rails meeting at the
    // horizon with sleepers that narrow with the distance, and a signal.
    return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1d3b6e"/>
      <stop offset="1" stop-color="#f0a050"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="60" height="60" rx="10" fill="url(#sky)"/>
  <path d="M2 30 H62 V52 A10 10 0 0 1 52 62 H12 A10 10 0 0 1 2 52 Z" fill="#3f6b2a"/>
  <g fill="#6b4a2b">
    <rect x="14" y="55" width="36" height="3"/>
    <rect x="19" y="47" width="26" height="2.5"/>
    <rect x="23" y="41" width="18" height="2"/>
    <rect x="26" y="36" width="12" height="1.5"/>
    <rect x="28.5" y="32.5" width="7" height="1"/>
  </g>
  <g stroke="#d8d8d8" stroke-width="2" stroke-linecap="round" fill="none">
    <path d="M19 62 L31 30"/>
    <path d="M45 62 L33 30"/>
  </g>
  <path d="M52 50 V22" stroke="#222" stroke-width="2"/>
  <rect x="48.5" y="14" width="7" height="12" rx="2" fill="#222"/>
  <circle cx="52" cy="17.5" r="2" fill="#e03a2a"/>
  <circle cx="52" cy="22.5" r="2" fill="#40d060"/>
</svg>
)svg";
}

namespace
{

constexpr std::string_view IconHeader = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
)svg";

// A sheet with its top right corner folded over.
constexpr std::string_view IconPage =
    R"svg(  <path d="M12 4 H42 L54 16 V60 H12 Z" fill="#fbfbf8" stroke="#6c6c6c" stroke-width="1.5"/>
  <path d="M42 4 V16 H54" fill="#dedede" stroke="#6c6c6c" stroke-width="1.5"/>
)svg";

// A parcel tied with string.
constexpr std::string_view IconParcel =
    R"svg(  <path d="M6 22 L32 12 L58 22 V50 L32 60 L6 50 Z" fill="#c99a5b" stroke="#6b4a2b" stroke-width="1.5"/>
  <path d="M6 22 L32 32 L58 22 M32 32 V60" fill="none" stroke="#6b4a2b" stroke-width="1.5"/>
  <path d="M19 17 L45 27 V35" fill="none" stroke="#f3e3c0" stroke-width="3"/>
)svg";

// The program's picture, without its XML declaration, drawn into the square
// of side `size` at (x, y).
std::string IconProgramPicture(int x, int y, int size)
{
    const std::string picture = ProgramIconSvg();
    const std::size_t start = picture.find("<svg");
    return "  <g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ") scale(" +
           std::to_string(size / 64.0) + ")\">\n" + picture.substr(start) + "  </g>\n";
}

// The model editor's block, a cube seen from above at one corner.
std::string IconModelBlock(std::string_view colour)
{
    const std::string fill(colour);
    return "  <path d=\"M33 24 L46 31 V45 L33 52 L20 45 V31 Z\" fill=\"" + fill +
           "\" stroke=\"#303040\" stroke-width=\"1.5\"/>\n"
           "  <path d=\"M20 31 L33 38 L46 31 M33 38 V52\" fill=\"none\" stroke=\"#303040\" "
           "stroke-width=\"1.5\"/>\n"
           "  <path d=\"M20 31 L33 24 L46 31 L33 38 Z\" fill=\"#ffffff\" fill-opacity=\"0.45\"/>\n";
}

// The changes of a layout: a triangle in the corner.
constexpr std::string_view IconChangesMark =
    "  <path d=\"M40 60 L52 38 L64 60 Z\" fill=\"#f0c020\" stroke=\"#6c5000\" stroke-width=\"1.5\"/>\n";

} // namespace

std::string FileTypeIconSvg(FileTypeIcon icon)
{
    std::string svg(IconHeader);
    switch (icon)
    {
    case FileTypeIcon::Layout:
        svg += std::string(IconPage) + IconProgramPicture(16, 20, 34);
        break;
    case FileTypeIcon::LayoutChanges:
        svg += std::string(IconPage) + IconProgramPicture(16, 20, 34) + std::string(IconChangesMark);
        break;
    case FileTypeIcon::Package:
        svg += std::string(IconParcel) + IconProgramPicture(20, 4, 24);
        break;
    // The colours of the model editor's workspace tabs.
    case FileTypeIcon::StockModel:
        svg += std::string(IconPage) + IconModelBlock("#c8c8ff");
        break;
    case FileTypeIcon::SceneryModel:
        svg += std::string(IconPage) + IconModelBlock("#c8ffc8");
        break;
    case FileTypeIcon::SignalModel:
        svg += std::string(IconPage) + IconModelBlock("#ffc8c8");
        break;
    case FileTypeIcon::TrackModel:
        svg += std::string(IconPage) + IconModelBlock("#e0e0e0");
        break;
    }
    return svg + "</svg>\n";
}
