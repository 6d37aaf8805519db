#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A host chunk framed around any text, well-formed or not, with an optional wrong
    length field or a missing terminator: what the tests feed the state reader. */
inline juce::MemoryBlock rawChunk (const std::string& text, juce::int64 storedLength = -1, bool terminator = true)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) (storedLength >= 0 ? storedLength : (juce::int64) text.size()));
    out.write (text.data(), text.size());
    if (terminator)
        out.writeByte (0);
    return out.getMemoryBlock();
}
