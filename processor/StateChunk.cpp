/*
 * Stores and restores the state as XML text. writeStateChunk writes an eight-byte header, holding
 * a fixed marker and the text length, followed by single-line XML and a zero byte. readStateChunk
 * and readStateFile locate the text and pass it to parseStateText. That function cuts the text at
 * its first zero byte and hands it to juce::parseXML only if isAcceptableStateText accepts it. To
 * be accepted, the text must fall within the size limit, contain no zero byte, be valid UTF-8, and
 * pass StateTextScanner's walk of plain XML with capped depth, element and attribute counts.
 */
#include "processor/StateChunk.h"

#include <cstring>
#include <string_view>

namespace zantor
{

namespace
{
// These are the first four bytes of every chunk, compared in little-endian order.
constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!" read little-endian

/** Walks the text once the way JUCE's parser would read the plain XML we write, and
    refuses everything else, so what it accepts the parser reads the same way: the
    depth it counts is the depth of the parser's recursion. */
class StateTextScanner
{
public:
    StateTextScanner (const char* text, size_t numBytes) : p (text), end (text + numBytes) {}

    bool scan()
    {
        // The text must hold exactly one root element. Space, comments and processing instructions
        // may come before it, and only space and comments after it.
        if (! skipMisc (true) || ! element (1))
            return false;

        return skipMisc (false) && p == end;
    }

private:
    const char* p;
    const char* const end;
    int elements = 0;
    int attributes = 0;

    bool startsWith (std::string_view s) const noexcept
    {
        return (size_t) (end - p) >= s.size() && std::memcmp (p, s.data(), s.size()) == 0;
    }

    // The argument must already be lowercase. Only ASCII letters in the text are folded.
    bool startsWithIgnoringCase (std::string_view lowerCase) const noexcept
    {
        if ((size_t) (end - p) < lowerCase.size())
            return false;

        for (size_t i = 0; i < lowerCase.size(); ++i)
            if ((p[i] >= 'A' && p[i] <= 'Z' ? (char) (p[i] - 'A' + 'a') : p[i]) != lowerCase[i])
                return false;

        return true;
    }

    static bool isSpace (char c) noexcept
    {
        // Accepts space plus tab through carriage return, byte values 9 to 13.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    // Only ASCII characters are allowed in names, so a name byte outside ASCII ends the name and
    // the walk fails on it.
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == ':' || c == '.' || c == '-';
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // On failure p is left at the end, and every caller then returns false.
    bool skipPast (std::string_view terminator) noexcept
    {
        for (; p < end; ++p)
        {
            if (startsWith (terminator))
            {
                p += terminator.size();
                return true;
            }
        }
        return false;
    }

    std::string_view name() noexcept
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        // The result may be empty. Callers treat an empty tag or attribute name as a refusal.
        return { start, (size_t) (p - start) };
    }

    // White space and comments, plus processing instructions before the root element.
    bool skipMisc (bool beforeRoot) noexcept
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (beforeRoot && startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // The five predefined entities (any case, as the parser compares them) and
    // character references to a code point; the parser would look any other name up
    // in a DTD.
    bool reference() noexcept
    {
        // Steps past the '&'.
        ++p;

        for (std::string_view predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (predefined))
            {
                p += predefined.size();
                return true;
            }
        }

        // Any other named reference is refused.
        if (p >= end || *p != '#')
            return false;

        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p)
                                   : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            // The digit caps, 6 hex or 7 decimal, keep code far below the point where uint32 would
            // overflow, even at 9999999.
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return false;
            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        // This refuses an empty reference such as &#;, code point zero, anything beyond 0x10ffff,
        // and a reference with no closing ';'.
        if (p >= end || digits == 0 || code == 0 || code > 0x10ffff)
            return false;

        ++p;
        return true;
    }

    bool attributeValue() noexcept
    {
        if (p >= end || (*p != '"' && *p != '\''))
            return false;

        const auto quote = *p++;
        while (p < end && *p != quote)
        {
            // A raw '<' inside a quoted value is refused.
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        if (p >= end)
            return false;

        ++p;
        // The attribute count runs across the whole document, not per element.
        return ++attributes <= StateTextLimits::maxAttributes;
    }

    bool element (int depth) noexcept
    {
        // The root is depth 1. Both limits are checked before any byte of the element is read, so
        // recursion stops at maxDepth.
        if (depth > StateTextLimits::maxDepth || ++elements > StateTextLimits::maxElements)
            return false;

        if (p >= end || *p != '<')
            return false;

        ++p;
        const auto tag = name();
        if (tag.empty())
            return false;

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                p += 2;
                return true;
            }

            if (startsWith (">"))
            {
                ++p;
                return content (tag, depth);
            }

            // Something other than '/>' or '>' must begin an attribute name.
            if (name().empty())
                return false;

            skipSpace();
            if (p >= end || *p != '=')
                return false;

            ++p;
            skipSpace();
            if (! attributeValue())
                return false;
        }
    }

    bool content (std::string_view tag, int depth) noexcept
    {
        while (p < end)
        {
            if (*p == '&')
            {
                if (! reference())
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                p += 2;
                // The closing name must equal the open tag byte for byte, so mismatched nesting is
                // refused.
                if (name() != tag)
                    return false;

                skipSpace();
                if (p >= end || *p != '>')
                    return false;

                ++p;
                return true;
            }
            else if (startsWith ("<!") || startsWith ("<?"))
            {
                // A DOCTYPE-like construct or a processing instruction inside content is refused.
                return false;
            }
            else if (! element (depth + 1))
            {
                return false;
            }
        }

        // The text ended before the closing tag.
        return false;
    }
};
} // namespace

bool isAcceptableStateText (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > StateTextLimits::maxBytes)
        return false;

    // The scan and the parser must see the same text.
    if (std::memchr (utf8, 0, numBytes) != nullptr)
        return false;

    // Validity is checked over exactly numBytes, and the same length is passed on to the scanner.
    if (! juce::CharPointer_UTF8::isValidString (utf8, (int) numBytes))
        return false;

    return StateTextScanner (utf8, numBytes).scan();
}

std::unique_ptr<juce::XmlElement> parseStateText (const char* utf8, size_t numBytes)
{
    // The text ends at a zero byte, as it would for the parser.
    if (utf8 != nullptr)
        if (const auto* zero = static_cast<const char*> (std::memchr (utf8, 0, numBytes)))
            numBytes = (size_t) (zero - utf8);

    if (! isAcceptableStateText (utf8, numBytes))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (utf8, (int) numBytes));
}

void writeStateChunk (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) chunkMagic);
        // This is a placeholder for the length, which is patched once the text has been written.
        out.writeInt (0);
        xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }

    // Nine bytes are subtracted: eight of header and the trailing zero. For example, 100 bytes of
    // XML make a 109-byte block that stores 100, in little-endian order.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destData.getSize() - 9);
    destData.copyFrom (&textLength, 4, sizeof (textLength));
}

std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    // There must be at least one byte after the eight-byte header.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return {};

    const auto storedLength = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // Read as signed, a length with the top bit set, or a length of zero, is refused.
    if (storedLength <= 0)
        return {};

    // The smaller of the stored length and the bytes present is used, so a truncated chunk reads
    // only what it holds.
    const auto textLength = (size_t) juce::jmin (sizeInBytes - 8, (int) storedLength);
    return parseStateText (static_cast<const char*> (data) + 8, textLength);
}

std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file)
{
    // The size is checked before loading, so an oversized file is never read into memory.
    if (! file.existsAsFile() || file.getSize() > (juce::int64) StateTextLimits::maxBytes)
        return {};

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};

    const auto* text = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    // A leading UTF-8 byte order mark is dropped before the text is checked.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    return parseStateText (text, size);
}

} // namespace zantor
