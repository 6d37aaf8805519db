/*
 * Checks the state XML helpers on small hand-written documents: preset source names, the
 * destination schema migrations and their remap tables, PARAM lookup and clean-up by id,
 * replacement of unusable values, and the fingerprint and equivalence checks that decide whether
 * two states hold the same sound. Most tests run a table of cases through one helper and compare
 * the resulting attribute text, so the expected strings also pin down how values are rewritten,
 * such as 7.0 becoming 11 or 16.0 becoming 16.
 */
#include "processor/StateXml.h"

#include <gtest/gtest.h>

namespace
{
// Reports a parse failure together with the text that caused it.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// Returns the value of the first child, of any tag, whose id matches.
juce::String valueOf (const juce::XmlElement& xml, const juce::String& id)
{
    for (auto* child : xml.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getStringAttribute ("value");
    // A sentinel that tells a missing PARAM apart from one whose value is empty.
    return "<missing>";
}

TEST (StateXml, PresetSourceTextsAreExact)
{
    using zantor::PresetSource;
    EXPECT_EQ (zantor::presetSourceFromString ("factory"), PresetSource::Factory);
    EXPECT_EQ (zantor::presetSourceFromString ("user"), PresetSource::User);
    EXPECT_EQ (zantor::presetSourceFromString ("legacy"), PresetSource::Legacy);

    // Only the exact lower-case words are recognised; capitals, a leading space, other words and
    // digits all give None.
    for (auto* text : { "", "User", " user", "none", "2" })
        EXPECT_EQ (zantor::presetSourceFromString (text), PresetSource::None) << text;

    EXPECT_EQ (zantor::presetSourceToString (PresetSource::User), "user");
    EXPECT_EQ (zantor::presetSourceToString (PresetSource::None), "");
}

TEST (StateXml, DestinationMigrations)
{
    struct Case
    {
        const char* schemaAttributes;
        const char* modADest;
        const char* lfoDest;
        const char* expectedModA;
        const char* expectedLfo;
    };

    // Without schema attributes both fields count as schema 1 and are remapped: modADest 3 becomes
    // 5 and lfoDest 13 becomes 6, matching the remap checks below. Numeric text such as 7.0 or 2.4
    // is read as an integer and written back as integer text, while documents already at schemas 4
    // and 5, or marked with a higher schema, keep their text untouched.
    const Case cases[] = {
        { "", "3", "13", "5", "6" },                                                        // schema 1 when missing
        { "modDestinationSchema=\"0\" lfoDestinationSchema=\"x\"", "7.0", "14", "11", "7" }, // 0 and unreadable count as 1
        { "", "99", "-4", "0", "0" },                                                       // off the table is OFF
        { "modDestinationSchema=\"2\" lfoDestinationSchema=\"2\"", "16", "15", "17", "16" },
        { "modDestinationSchema=\"2\" lfoDestinationSchema=\"2\"", "14", "2.4", "14", "2" },
        { "modDestinationSchema=\"3\" lfoDestinationSchema=\"4\"", "16.0", "13.0", "16", "13" },
        { "modDestinationSchema=\"4\" lfoDestinationSchema=\"5\"", "3.0", "13.0", "3.0", "13.0" }, // current: untouched
        { "modDestinationSchema=\"9\" lfoDestinationSchema=\"9\"", "3", "13", "3", "13" },
        { "", "nan", "words", "nan", "words" },                                             // left for the loader
    };

    for (const auto& c : cases)
    {
        auto xml = parse (juce::String ("<KOBLQV ") + c.schemaAttributes + ">"
                          + "<PARAM id=\"modADest\" value=\"" + c.modADest + "\"/>"
                          + "<PARAM id=\"lfoDest\" value=\"" + c.lfoDest + "\"/></KOBLQV>");
        zantor::migrateModDestinationSchema (*xml);
        zantor::migrateLfoDestinationSchema (*xml);

        EXPECT_EQ (valueOf (*xml, "modADest"), c.expectedModA) << c.schemaAttributes << " " << c.modADest;
        EXPECT_EQ (valueOf (*xml, "lfoDest"), c.expectedLfo) << c.schemaAttributes << " " << c.lfoDest;
        // Both schema attributes end at current or later, and the untouched current case shows
        // that a second pass would leave the values alone.
        EXPECT_GE (xml->getIntAttribute ("modDestinationSchema"), 4);
        EXPECT_GE (xml->getIntAttribute ("lfoDestinationSchema"), 5);
    }

    // The mod lanes are migrated together; a missing PARAM is not created.
    auto xml = parse ("<KOBLQV><PARAM id=\"modBDest\" value=\"10\"/></KOBLQV>");
    // A missing attribute means schema 1, so modBDest 10 maps to 16, the same as
    // remapModDestinationSchema1 (10).
    zantor::migrateModDestinationSchema (*xml);
    EXPECT_EQ (valueOf (*xml, "modBDest"), "16");
    EXPECT_EQ (valueOf (*xml, "modADest"), "<missing>");
}

TEST (StateXml, RemapTablesAtTheirEdges)
{
    // Each table is checked at an index it still maps and at one that falls to 0, the OFF value
    // that off-table indices take in the migration test.
    EXPECT_EQ (zantor::remapModDestinationSchema1 (10), 16);
    EXPECT_EQ (zantor::remapModDestinationSchema1 (13), 0);
    EXPECT_EQ (zantor::remapLfoDestinationSchema1 (13), 6);
    EXPECT_EQ (zantor::remapLfoDestinationSchema1 (15), 0);
    EXPECT_EQ (zantor::remapModDestinationSchema2 (14), 14);
    EXPECT_EQ (zantor::remapLfoDestinationSchema2 (15), 16);
}

TEST (StateXml, ParamHelpersMatchByIdWhateverTheTag)
{
    auto xml = parse ("<KOBLQV><PARAM id=\"seqRun\" value=\"0\"/><OTHER id=\"cutoff\" value=\"300\"/>"
                      "<PARAM id=\"seqResetOnStart\" value=\"1\"/><PARAM id=\"seqRun\" value=\"1\"/></KOBLQV>");

    // The OTHER element with id cutoff counts as present, so its 300 is kept and nothing is added.
    zantor::addParamIfMissing (*xml, "cutoff", 1000.0f);
    EXPECT_EQ (valueOf (*xml, "cutoff"), "300");

    zantor::addParamIfMissing (*xml, "volume", 1.0f);
    // A new child is a PARAM, and 1.0f is written as 1.
    EXPECT_EQ (valueOf (*xml, "volume"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("id", "volume")->getTagName(), "PARAM");

    zantor::removeTransportParams (*xml);
    EXPECT_EQ (valueOf (*xml, "seqRun"), "<missing>");
    EXPECT_EQ (valueOf (*xml, "seqResetOnStart"), "<missing>");
    // Four children plus the added volume make five; removing both seqRun entries and
    // seqResetOnStart leaves OTHER cutoff and PARAM volume.
    EXPECT_EQ (xml->getNumChildElements(), 2);
}

TEST (StateXml, UnusableValuesAreReplacedAndDuplicatesDropped)
{
    struct Case
    {
        const char* children;
        const char* expected;
    };

    // Text that reads fully as a finite number is kept as written, spaces and exponent included.
    // Missing, empty, non-finite, partly numeric, hexadecimal or lone-point values are replaced by
    // the fallback written as 440, a missing PARAM is created, and of duplicates only the first
    // survives.
    const Case cases[] = {
        { "<PARAM id=\"cutoff\" value=\" 300.5 \"/>", " 300.5 " },
        { "<PARAM id=\"cutoff\" value=\"-1.5e3\"/>", "-1.5e3" },
        { "", "440" },
        { "<PARAM id=\"cutoff\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"nan\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"-inf\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"1e999\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"12abc\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"0x10\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\".\"/>", "440" },
        { "<PARAM id=\"cutoff\" value=\"300\"/><PARAM id=\"cutoff\" value=\"900\"/>", "300" },
    };

    for (const auto& c : cases)
    {
        auto xml = parse (juce::String ("<KOBLQV>") + c.children + "</KOBLQV>");
        zantor::keepParamValueWhereUnusable (*xml, "cutoff", 440.0f);
        EXPECT_EQ (valueOf (*xml, "cutoff"), c.expected) << c.children;
        // Exactly one cutoff child remains in every case.
        EXPECT_EQ (xml->getNumChildElements(), 1) << c.children;
    }
}

TEST (StateXml, FingerprintCountsTheSoundOnly)
{
    const juce::String base = "<KOBLQV currentPresetName=\"A\" pageBInitialised=\"0\" chainMode=\"0\""
                              " modDestinationSchema=\"4\" lfoDestinationSchema=\"5\">"
                              "<PARAM id=\"cutoff\" value=\"300\"/><PARAM id=\"seqRun\" value=\"1\"/>"
                              "<PARAM id=\"modADest\" value=\"5\"/></KOBLQV>";
    const auto reference = zantor::computeXmlFingerprint (*parse (base));
    EXPECT_NE (reference, 0);

    struct Case
    {
        const char* from;
        const char* to;
        bool same;
    };

    // Preset association, host program, display and editor settings, remote identity, the seqRun
    // and seqResetOnStart params and a PatchCables child leave the fingerprint unchanged, as does
    // chainMode being missing, "no" or "false", and attribute order. Destinations are read under
    // their schema: 5 under schema 1 becomes 13 and differs, while schemas 3 and 4 both keep 5.
    // Values compare as floats, so 300, 300.0 and 300.0000000001 match. Unknown attributes and
    // params count.
    const Case cases[] = {
        { "currentPresetName=\"A\"", "currentPresetName=\"B\" currentPresetSource=\"user\"", true },
        { "currentPresetName=\"A\"", "hostProgram=\"3\" valueReadout=\"1\" editorWidth=\"900\" editorHeight=\"512\"", true },
        { "currentPresetName=\"A\"", "remoteInstanceId=\"7\" remotePersistentIdentity=\"0123456789abcdef0123456789abcdef\"", true },
        { "<PARAM id=\"seqRun\" value=\"1\"/>", "<PARAM id=\"seqRun\" value=\"0\"/><PARAM id=\"seqResetOnStart\" value=\"1\"/>", true },
        { "<PARAM id=\"seqRun\" value=\"1\"/>", "<PatchCables/>", true },
        { " chainMode=\"0\"", "", true },                                                          // missing reads as off
        { " pageBInitialised=\"0\" chainMode=\"0\"", " chainMode=\"no\" pageBInitialised=\"false\"", true }, // order and spelling
        { "modDestinationSchema=\"4\"", "modDestinationSchema=\"1\"", false },                     // 5 under schema 1 is 13
        { "<PARAM id=\"modADest\" value=\"5\"/>", "<PARAM id=\"modADest\" value=\"3\"/>", false },
        { "modDestinationSchema=\"4\"", "modDestinationSchema=\"3\"", true },                       // same index, integer text
        { "value=\"300\"", "value=\"301\"", false },
        { "value=\"300\"", "value=\"300.0\"", true },                                              // as the tree writes it
        { "value=\"300\"", "value=\"300.0000000001\"", true },                                     // the same float
        { "value=\"300\"", "value=\"300.001\"", false },
        { "chainMode=\"0\"", "chainMode=\"1\"", false },
        { "currentPresetName=\"A\"", "futureSetting=\"1\"", false },
        { "<PARAM id=\"seqRun\" value=\"1\"/>", "<PARAM id=\"pitchFmAmt\" value=\"0\"/>", false },
    };

    for (const auto& c : cases)
    {
        const auto variant = base.replace (c.from, c.to);
        // Guards against a from text absent from base, which would make the case compare base with
        // itself.
        ASSERT_NE (variant, base) << c.from;
        EXPECT_EQ (zantor::computeXmlFingerprint (*parse (variant)) == reference, c.same) << c.to;
    }

    // The argument itself is left alone.
    auto xml = parse (base);
    const auto before = xml->toString();
    zantor::computeXmlFingerprint (*xml);
    // Computing the fingerprint leaves the given tree as it was, even though schema 1 destinations
    // are read as remapped.
    EXPECT_EQ (xml->toString(), before);
}
TEST (StateXml, EquivalenceAllowsFloatRoundingOnly)
{
    const juce::String base = "<KOBLQV currentPresetName=\"A\" chainMode=\"0\"><PARAM id=\"a\" value=\"0.01500000152736902\"/>"
                              "<PARAM id=\"b\" value=\"0.0\"/><PARAM id=\"c\" value=\"x\"/></KOBLQV>";
    const auto reference = parse (base);

    // The two a values differ by about 2e-9 and pass as float rounding; 0.0 and 0 are the same
    // number; dropping the preset name and chainMode="0" while adding hostProgram changes nothing,
    // since those are ignored and a missing chainMode reads as off.
    const std::pair<const char*, const char*> equivalent[] = {
        { "0.01500000152736902", "0.01500000339001417" },
        { "value=\"0.0\"", "value=\"0\"" },
        { "currentPresetName=\"A\" chainMode=\"0\"", "hostProgram=\"2\"" },
    };
    for (const auto& [from, to] : equivalent)
        EXPECT_TRUE (zantor::isEquivalentState (*reference, *parse (base.replace (from, to)))) << to;

    // A change visible at float precision, any change to a non-numeric value, a renamed or missing
    // PARAM and a changed chainMode all break equivalence.
    const std::pair<const char*, const char*> different[] = {
        { "0.01500000152736902", "0.0151" },
        { "value=\"0.0\"", "value=\"0.001\"" },
        { "value=\"x\"", "value=\"y\"" },
        { "id=\"c\"", "id=\"d\"" },
        { "<PARAM id=\"c\" value=\"x\"/>", "" },
        { "chainMode=\"0\"", "chainMode=\"1\"" },
    };
    for (const auto& [from, to] : different)
        EXPECT_FALSE (zantor::isEquivalentState (*reference, *parse (base.replace (from, to)))) << to;
}
} // namespace
