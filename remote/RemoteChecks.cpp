/*
 * Computes the name hash and the identity chunks carried in announcements and status messages.
 */
#include "remote/RemoteChecks.h"

namespace zantor::remote
{

int computeNameHash (const juce::String& displayName)
{
    Fnv1a fnv;
    for (const auto* byte = displayName.toRawUTF8(); *byte != 0; ++byte)
        fnv.add ((std::uint8_t) *byte);

    const auto h = fnv.get();
    // XOR-folds the 32-bit hash into 14 bits and maps 0 to 1.
    const auto folded = (int) ((h ^ (h >> 14) ^ (h >> 28)) & 0x3FFFu);
    return folded == 0 ? 1 : folded;
}

std::array<int, numIdentityChunks> computeIdentityChunks (const juce::String& identity)
{
    std::array<int, numIdentityChunks> chunks {};

    for (int k = 0; k < numIdentityChunks; ++k)
    {
        for (int digit = 3 * k; digit < 3 * k + 3 && digit < 32 && digit < identity.length(); ++digit)
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue (identity[digit]);
            // Three hex digits make one chunk; "abc" gives 10*256 + 11*16 + 12 = 2748, and a
            // non-hex digit counts as 0.
            chunks[(std::size_t) k] = chunks[(std::size_t) k] * 16 + juce::jmax (0, value);
        }
    }

    return chunks;
}

} // namespace zantor::remote
