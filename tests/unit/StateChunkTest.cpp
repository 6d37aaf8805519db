/*
 * Checks the state chunk writer and reader and the text scan that vets state text before any XML
 * parse. A written chunk is a four-byte magic, a little-endian length at offset 4, the XML text
 * from offset 8 and one zero byte, and reading it back must give an equivalent element. Malformed
 * blocks, text outside the accepted XML subset, and text beyond StateTextLimits in depth, element
 * count, attribute count or size must be refused. Preset files go through readStateFile, which
 * accepts a leading UTF-8 byte order mark.
 */
#include "processor/StateChunk.h"
#include "../support/RawChunk.h"

#include <gtest/gtest.h>

namespace
{

bool readsChunk (const juce::MemoryBlock& block)
{
    return zantor::readStateChunk (block.getData(), (int) block.getSize()) != nullptr;
}

bool acceptable (const std::string& text)
{
    return zantor::isAcceptableStateText (text.data(), text.size());
}

std::string repeat (const std::string& s, int times)
{
    std::string result;
    result.reserve (s.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

// Builds depth opening tags then as many closing ones: nested(2) is "<a><a></a></a>".
std::string nested (int depth)
{
    return repeat ("<a>", depth) + repeat ("</a>", depth);
}

TEST (StateChunk, WritesJucesXmlBlockFormat)
{
    juce::XmlElement xml ("KOBLQV");
    xml.setAttribute ("currentPresetName", juce::String::fromUTF8 ("Caf\xc3\xa9"));
    xml.createNewChildElement ("PARAM")->setAttribute ("id", "cutoff");

    juce::MemoryBlock chunk;
    zantor::writeStateChunk (xml, chunk);

    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Eight header bytes, the text, and one terminating zero give length + 9; the é is written as
    // the character reference &#233;.
    ASSERT_EQ (chunk.getSize(), length + 9);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (bytes[8 + length], 0);
    EXPECT_EQ (juce::String::fromUTF8 (bytes + 8, (int) length),
               juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KOBLQV currentPresetName=\"Caf&#233;\"><PARAM id=\"cutoff\"/></KOBLQV>"));

    // The target already holds 72 bytes; the result must equal a fresh write, so none of the old
    // content may be left behind.
    juce::MemoryBlock reused ("something longer than the chunk itself, which must be replaced entirely", 72);
    zantor::writeStateChunk (xml, reused);
    EXPECT_EQ (reused, chunk);

    const auto read = zantor::readStateChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&xml, false));
}

TEST (StateChunk, RefusesWhatIsNoChunk)
{
    const std::string text = "<KOBLQV a=\"1\"/>";

    auto wrongMagic = rawChunk (text);
    static_cast<char*> (wrongMagic.getData())[3] = '?';

    const std::pair<const char*, juce::MemoryBlock> refused[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock ("VC2!\x0f\0\0\0", 8) },
        { "another magic", wrongMagic },
        { "zero length", rawChunk (text, 0) },
        { "top bit set", rawChunk (text, 0x80000010) },
        { "not XML", rawChunk ("just words") },
        { "cut short", rawChunk (text, 9) },
        { "two roots", rawChunk (text + text) },
    };

    for (const auto& [what, block] : refused)
        EXPECT_FALSE (readsChunk (block)) << what;

    // Null data is refused even with a non-zero size.
    EXPECT_FALSE (zantor::readStateChunk (nullptr, 100));

    // A length beyond the data is cut to the data, and a missing terminator does not matter.
    EXPECT_TRUE (readsChunk (rawChunk (text, 100000)));
    EXPECT_TRUE (readsChunk (rawChunk (text, -1, false)));
    EXPECT_TRUE (readsChunk (rawChunk (text + "garbage after the zero", (juce::int64) text.size())));
}

TEST (StateChunk, TextScanAcceptsThePlainXmlWeWrite)
{
    // Accepted: a declaration, CRLF line breaks, single-quoted attributes, comments and CDATA
    // around or inside the root, predefined and numeric entities, and UTF-8 inside attribute
    // values.
    const char* accepted[] = {
        "<KOBLQV/>",
        "\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KOBLQV a=\"1\"\r\n        b='2'>\r\n  <PARAM id=\"x\" value=\"0.5\"/>\r\n</KOBLQV>\r\n",
        "<!-- before --><KOBLQV><!-- inside --><![CDATA[<not an element>]]>text &amp; &LT; &#233; &#x1F600;</KOBLQV ><!-- after -->",
        "<KOBLQV name=\"&quot;&apos;&gt;\xc3\xa9\"/>",
        "<a:b.c-d_e f:g=\"\"/>",
    };
    for (auto* text : accepted)
        EXPECT_TRUE (acceptable (text)) << text;

    // Refused, among others: empty or blank text, DOCTYPE and unknown entities, character
    // references of zero or beyond 0x10FFFF, unquoted or unterminated attributes, mismatched or
    // unclosed tags, text or a second root after the root, processing instructions inside it,
    // non-ASCII names and invalid UTF-8.
    const char* refused[] = {
        "",
        "   ",
        "<!DOCTYPE KOBLQV [<!ENTITY a \"b\">]><KOBLQV>&a;</KOBLQV>",
        "<KOBLQV>&unknown;</KOBLQV>",
        "<KOBLQV a=\"&bogus;\"/>",
        "<KOBLQV>&#0;</KOBLQV>",
        "<KOBLQV>&#x110000;</KOBLQV>",
        "<KOBLQV>&#12345678;</KOBLQV>",
        "<KOBLQV>& </KOBLQV>",
        "<KOBLQV a=\"<\"/>",
        "<KOBLQV a=\"1/>",
        "<KOBLQV a=1/>",
        "<KOBLQV a/>",
        "< KOBLQV/>",
        "<KOBLQV></KOBLQW>",
        "<KOBLQV><a></KOBLQV></a>",
        "<KOBLQV>",
        "<KOBLQV/>trailing",
        "<KOBLQV/><KOBLQV/>",
        "<KOBLQV><?pi?></KOBLQV>",
        "<KOBLQV><!-- unterminated </KOBLQV>",
        "<KOBLQV><![CDATA[ unterminated </KOBLQV>",
        "<KOBLQV <!-- --> />",
        "<K\xc3\xa9/>",
        "<KOBLQV a=\"\xc3\"/>",
        "<KOBLQV a=\"\xff\"/>",
    };
    for (auto* text : refused)
        EXPECT_FALSE (acceptable (text)) << text;

    // The explicit length of 17 keeps the zero byte inside the value, where it must be refused.
    EXPECT_FALSE (acceptable (std::string ("<KOBLQV a=\"x\0y\"/>", 17)));
}

TEST (StateChunk, HostileSizesAreRefusedBeforeParsing)
{
    using Limits = zantor::StateTextLimits;

    // The outer r adds one level, so nested(maxDepth - 1) reaches a depth of exactly maxDepth.
    EXPECT_TRUE (acceptable ("<r>" + nested (Limits::maxDepth - 1) + "</r>"));
    EXPECT_FALSE (acceptable ("<r>" + nested (Limits::maxDepth) + "</r>"));

    // Deep enough to overflow the parser's stack, were it ever parsed.
    EXPECT_FALSE (readsChunk (rawChunk (nested (500000))));
    // A "/>" inside a quoted value does not close the element, so this builds 400000 open
    // elements.
    EXPECT_FALSE (readsChunk (rawChunk (repeat ("<a x=\"/>\">", 400000))));

    EXPECT_TRUE (acceptable ("<r>" + repeat ("<p/>", Limits::maxElements - 1) + "</r>"));
    EXPECT_FALSE (acceptable ("<r>" + repeat ("<p/>", Limits::maxElements) + "</r>"));

    EXPECT_TRUE (acceptable ("<r" + repeat (" a=\"\"", Limits::maxAttributes) + "/>"));
    EXPECT_FALSE (acceptable ("<r" + repeat (" a=\"\"", Limits::maxAttributes + 1) + "/>"));

    // "<r>" plus size - 7 bytes of padding plus "</r>" is exactly size bytes long.
    const auto padded = [] (size_t size) { return "<r>" + std::string (size - 7, 'x') + "</r>"; };
    EXPECT_TRUE (acceptable (padded (Limits::maxBytes)));
    EXPECT_FALSE (acceptable (padded (Limits::maxBytes + 1)));
}

TEST (StateChunk, PresetFilesMayStartWithAByteOrderMark)
{
    // Twelve bytes: a three-byte byte order mark and the nine bytes of an empty root; an
    // unterminated root, a deleted file and a directory must all give null.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("bom.zr16");

    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf<KOBLQV/>", 12));
    EXPECT_NE (zantor::readStateFile (file), nullptr);

    ASSERT_TRUE (file.replaceWithText ("<KOBLQV>"));
    EXPECT_EQ (zantor::readStateFile (file), nullptr);

    file.deleteFile();
    EXPECT_EQ (zantor::readStateFile (file), nullptr);
    EXPECT_EQ (zantor::readStateFile (file.getParentDirectory()), nullptr);
}
} // namespace
