#pragma once

#include <juce_core/juce_core.h>

namespace zantor
{

/** Bounds on state text from outside (host chunks, preset files). A real state is a
    few kilobytes, about 140 elements and 300 attributes, two levels deep; these leave
    room for growth while keeping a hostile input from exhausting the parser. */
struct StateTextLimits
{
    static constexpr size_t maxBytes = 4 * 1024 * 1024;
    static constexpr int maxDepth = 32;
    static constexpr int maxElements = 8192;
    static constexpr int maxAttributes = 16384;
};

/** A cheap single pass over UTF-8 state text, before any parsing. It accepts only
    the plain XML the plug-in writes (declaration, comments, elements, quoted
    attributes, text, CDATA, character and the five predefined entity references)
    within StateTextLimits, and refuses DTDs and other entities, whose expansion the
    parser would follow. */
bool isAcceptableStateText (const char* utf8, size_t numBytes);

/** Parses state text up to its first zero byte, if it has one, when that passes
    isAcceptableStateText; nullptr otherwise. */
std::unique_ptr<juce::XmlElement> parseStateText (const char* utf8, size_t numBytes);

/** The host chunk: the magic "VC2!", the text's byte count (32-bit little-endian),
    the single-line UTF-8 XML text and one zero byte. */
void writeStateChunk (const juce::XmlElement& xml, juce::MemoryBlock& destData);

/** Reads a host chunk; nullptr for anything that is not a chunk of acceptable text:
    too short, another magic, a length of 0 or with its top bit set, text that breaks
    the limits or does not parse. A length beyond the data is cut to the data. */
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes);

/** Reads a preset file (UTF-8, with or without a byte-order mark) within the limits. */
std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file);

} // namespace zantor
