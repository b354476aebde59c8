/*
 * Fills a plate's template with the vehicle's values and turns the result into a texture. The
 * filled text is itself the key of the map in the vehicle's draw state, so a changed value leads
 * to a new entry, while one that returns finds its old texture again.
 */
#include "render/VehicleLabels.h"

#include "render/Device.h"
#include "render/TextTexture.h"
#include "render/TextureCache.h"
#include "trains/Train.h"

#include <array>
#include <cctype>
#include <string_view>

std::string FillVehicleLabel(const std::string& labelTemplate, CTrain& vehicle)
{
    std::string lowered = labelTemplate;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::array<std::pair<std::string_view, std::string>, 4> values = {{
        {"name", vehicle.GetDisplayedNumber()},
        {"number", vehicle.GetNumber()},
        {"route", vehicle.GetRoute()},
        {"destination", vehicle.GetDestinationIndicator()},
    }};
    // One pass, so that a value holding one of the words is left as it is.
    std::string filled;
    std::size_t at = 0;
    while (at < lowered.size())
    {
        bool replaced = false;
        // No word of the table begins another, so their order does not matter. No word boundary is
        // needed: with the number 47, "Renumber" gives "re{47}".
        for (const auto& [word, value] : values)
        {
            if (lowered.compare(at, word.size(), word) == 0)
            {
                // The braces stay even round an empty value, giving "{}".
                filled += "{" + value + "}";
                at += word.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            filled += lowered[at++];
    }
    return filled;
}

int VehicleLabelTexture(xDirectX& device, CTrain& vehicle, const std::string& labelTemplate)
{
    const std::string text = FillVehicleLabel(labelTemplate, vehicle);
    VehicleDrawState& state = vehicle.GetDrawState();
    auto known = state.labelTextures.find(text);
    if (known == state.labelTextures.end())
        known = state.labelTextures.emplace(text, MakeTextTexture(device, text)).first;
    return known->second;
}
