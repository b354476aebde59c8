#include "app/ProgramIcon.h"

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
