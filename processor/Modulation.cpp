/*
 * Gives the LFO's depth for each modulation kind. Kinds it must not move, including 9 and 32, get
 * 0.
 */
#include "processor/Modulation.h"

namespace zantor
{

float getLfoDepthScale (int kind) noexcept
{
    using namespace ModulationKind;

    switch (kind)
    {
        case off:
        case 9:
        case lfoRate:
        case lfoAmount:
        case 32:
            return 0.0f;
        case cutoff:
            return 2.5f;
        case clickTune:
        case velocity:
            return 1.0f;
        case preDrive:
        case postDrive:
            return 1.5f;
        case pitch:
        case vco1Pitch:
        case vco2Pitch:
            return 4.0f;
        default:
            // Other kinds within 1..31 get 2; negative kinds and kinds above 32 get 1.
            return kind < 32 && kind > 0 ? 2.0f : 1.0f;
    }
}

} // namespace zantor
