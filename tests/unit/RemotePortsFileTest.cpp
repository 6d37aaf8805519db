/*
 * Tests reading and writing the saved remote port choice as an XML file, plus
 * PortChoice::matchStatus against listed ports. The PortsFile fixture points at
 * "ports/remote-ports.xml" under the user's home directory and deletes that folder before and
 * after each test, so each test starts with nothing on disk. Writing is checked for round trip,
 * layout, replacement and failure; reading is checked for falling back to an empty choice on each
 * damaged or foreign text tried.
 */
#include "remote/RemotePortsFile.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor::remote;

struct PortsFile : ::testing::Test
{
    // SetUp and TearDown delete this whole folder recursively, so it must hold nothing but what
    // these tests create.
    juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("ports/remote-ports.xml");

    void SetUp() override { file.getParentDirectory().deleteRecursively(); }
    void TearDown() override { file.getParentDirectory().deleteRecursively(); }
};

// The quote, ampersand and angle brackets make the round trip also prove that attribute values are
// escaped and restored.
const PortChoice chosen { "Tablet In", "in:1", "Tablet Out \"&<>\"", "out:1" };

TEST_F (PortsFile, RoundTripThroughTheFile)
{
    ASSERT_TRUE (writeRemotePortsFile (file, chosen));
    EXPECT_EQ (readRemotePortsFile (file), chosen);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // The written layout is fixed: an XML declaration, CRLF line endings, and attributes in the
    // order input, inputName, output, outputName.
    EXPECT_TRUE (text.indexOf ("input=") < text.indexOf ("inputName=")
                 && text.indexOf ("inputName=") < text.indexOf ("output=")
                 && text.indexOf ("output=") < text.indexOf ("outputName="));

    // Replacing leaves no temporary sibling behind.
    ASSERT_TRUE (writeRemotePortsFile (file, {}));
    // Hidden files are not counted, so only a visible leftover would fail this.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (readRemotePortsFile (file), PortChoice {});
}

TEST_F (PortsFile, DamagedOrForeignFilesGiveNoChoice)
{
    // Empty, non-XML, truncated, wrong root element, empty output identifier and missing input
    // identifier: each must read as the empty choice, whose matchStatus is NoChoice.
    const char* texts[] = {
        "",
        "not xml at all",
        "<ZR16RemotePorts input=\"in:1\" output=\"out:1\"><",
        "<OtherPorts input=\"in:1\" inputName=\"a\" output=\"out:1\" outputName=\"b\"/>",
        "<ZR16RemotePorts input=\"in:1\" inputName=\"a\" output=\"\" outputName=\"b\"/>",
        "<ZR16RemotePorts inputName=\"a\" output=\"out:1\" outputName=\"b\"/>",
    };

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    for (const auto* text : texts)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        const auto choice = readRemotePortsFile (file);
        EXPECT_EQ (choice, PortChoice {}) << text;
        EXPECT_EQ (choice.matchStatus ({}, {}), PortMatch::NoChoice) << text;
    }

    // Names are optional.
    ASSERT_TRUE (file.replaceWithText ("<ZR16RemotePorts input=\"in:1\" output=\"out:1\"/>"));
    // Missing names read back empty while the identifiers are kept.
    EXPECT_EQ (readRemotePortsFile (file), (PortChoice { "", "in:1", "", "out:1" }));
    EXPECT_EQ (readRemotePortsFile (file.getSiblingFile ("absent.xml")), PortChoice {});
}

TEST_F (PortsFile, UnwritableFolderIsReported)
{
    ASSERT_TRUE (file.getParentDirectory().getParentDirectory().createDirectory());
    // A regular file where the folder should be makes the write fail, and the failure must come
    // back as false.
    ASSERT_TRUE (file.getParentDirectory().replaceWithText ("a file where the folder should be"));
    EXPECT_FALSE (writeRemotePortsFile (file, chosen));
    file.getParentDirectory().deleteFile();
}

// The cases show the rules: Matched needs both identifiers listed, once and enabled; an absent
// port or a disabled input gives Missing; an input identifier listed under another name or listed
// twice gives Changed, which beats Missing; a choice with no output gives NoChoice.
TEST (PortMatching, SavedChoiceAgainstListedPorts)
{
    const PortInfo in { "Tablet In", "in:1", "", true };
    const PortInfo out { "Tablet Out", "out:1", "", true };
    const PortChoice choice { "Tablet In", "in:1", "Tablet Out", "out:1" };

    auto renamed = in;
    renamed.name = "Other";
    auto disabled = in;
    disabled.enabled = false;

    struct Case
    {
        const char* what;
        std::vector<PortInfo> inputs, outputs;
        PortMatch expected;
    };

    const Case cases[] = {
        { "both present", { in }, { out }, PortMatch::Matched },
        { "among others", { { "x", "in:2", "", true }, in }, { out, { "y", "out:2", "", true } }, PortMatch::Matched },
        { "empty lists", {}, {}, PortMatch::Missing },
        { "output gone", { in }, {}, PortMatch::Missing },
        { "input disabled", { disabled }, { out }, PortMatch::Missing },
        { "input renamed", { renamed }, { out }, PortMatch::Changed },
        { "renamed beats missing", { renamed }, {}, PortMatch::Changed },
        { "identifier twice", { in, in }, { out }, PortMatch::Changed },
    };

    for (const auto& c : cases)
        EXPECT_EQ (choice.matchStatus (c.inputs, c.outputs), c.expected) << c.what;

    EXPECT_EQ ((PortChoice { "Tablet In", "in:1", "", "" }.matchStatus ({ in }, { out })), PortMatch::NoChoice);
}
} // namespace
