/*
 * Resolves every RenderParameters field to its raw parameter value once, at construction, so that
 * read() can copy all values each block with relaxed atomic loads and no name lookups.
 */
#include "processor/RenderParameters.h"

#include <cmath>

namespace zantor
{

RenderParameterReader::RenderParameterReader (juce::AudioProcessorValueTreeState& tree, RenderParameters& target)
{
    target.forEachField ([&] (const juce::String& id, float& field)
    {
        if (auto* raw = tree.getRawParameterValue (id))
            sources.emplace_back (raw, &field);
    });
}

void RenderParameterReader::read() const noexcept
{
    for (const auto& [raw, field] : sources)
    {
        const auto value = raw->load (std::memory_order_relaxed);
        if (std::isfinite (value))
            *field = value;
    }
}

} // namespace zantor
