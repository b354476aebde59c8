#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class cModelPart;
class cSignalLamp;
class cSignalType;
class dxD3DApp;

// Signals for the previews: a signal type's panels, strips and placed
// types, and the lamps and arms of a type or model for a state word (high
// byte this signal, low byte the next: On 0x80, Junction 0x40, Junction 2
// 0x20, Caution 0x10, Caution 2 0x08, Shunt 0x04, No Route 0x02;
// 0x0100 and 0x0001 the permissive bits).

// An arm angle that says "take the state's".
inline constexpr float NoArmAngle = -9999.0f;

// Lamp overrides by lamp id: blue in bits 0-7, green 8-15, red 16-23, the
// flash mode 24-31; the low 16 bits are an arm's angle.
using LampOverrides = std::vector<std::pair<int, std::uint32_t>>;

void RenderModel(const cSignalType& type, dxD3DApp& dx, int pass, std::uint16_t stateWord, float armAngle,
                 const LampOverrides& overrides);

// A type placed inside `container`, at the part's place plus the offset; a
// name written with "!" turns its panels round.
void RenderComponent(const cSignalType& container, dxD3DApp& dx, int pass, std::uint16_t stateWord,
                     const cModelPart& part, float x, float y, float z, bool turned,
                     const LampOverrides& overrides, float armAngle);

// A chain of lamp or arm groups, offset in model coordinates.
void RenderModelParts(const cSignalLamp& first, dxD3DApp& dx, int pass, std::uint16_t stateWord, float x,
                      float y, float z, float armAngle, const LampOverrides& overrides);
