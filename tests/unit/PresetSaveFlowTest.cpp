/*
 * Tests the save-flow helpers behind the editor's save prompts. They pick a free name, propose a
 * name for the current preset, decide whether an answered overwrite prompt still applies, vet a
 * file chosen in a file dialog, and check whether a user preset exists. Most cases are pure data
 * tables. The last test writes into the real user preset folder and removes it afterwards.
 */
#include "editor/PresetSaveFlow.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

TEST (PresetSaveFlow, UniqueNamesIgnoreCase)
{
    const struct
    {
        juce::StringArray existing;
        const char* wanted;
        const char* expected;
    } cases[] = {
        { {}, "Kick", "Kick" },
        { { "Snare" }, "Kick", "Kick" },
        { { "kick" }, "Kick", "Kick 2" },
        { { "Kick", "KICK 2" }, "Kick", "Kick 3" },
        { { "Kick" }, "Kick Copy", "Kick Copy" },
        { { "Kick", "Kick Copy" }, "Kick Copy", "Kick Copy 2" },
        { {}, "  ../My:Kick  ", "MyKick" },
        { {}, "", "New Preset" },
        { { "New Preset" }, "?!", "New Preset 2" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zantor::makeUniquePresetName (c.existing, c.wanted), juce::String (c.expected)) << c.wanted;
}

TEST (PresetSaveFlow, ProposedNames)
{
    EXPECT_EQ (zantor::getProposedPresetName ("Kick"), "Kick");
    // Init is never proposed as a name to save under.
    EXPECT_EQ (zantor::getProposedPresetName ("Init"), "New Preset");
    EXPECT_EQ (zantor::getProposedPresetName (""), "New Preset");
}

TEST (PresetSaveFlow, OverwriteOnlyWhatThePromptAskedAbout)
{
    const struct
    {
        const char* asked;
        const char* current;
        PresetSource source;
        bool overwrite;
    } cases[] = {
        { "Kick", "Kick", PresetSource::User, true },
        { "Kick", "Snare", PresetSource::User, false },    // another user preset became current
        { "Kick", "kick", PresetSource::User, false },
        { "Kick", "Kick", PresetSource::Factory, false },  // a factory preset of that name was loaded
        { "Kick", "Kick", PresetSource::None, false },     // the file was deleted meanwhile
        { "Kick", "Init", PresetSource::None, false },
        { "Init", "Init", PresetSource::User, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zantor::mayOverwriteAskedPreset (c.asked, c.current, c.source), c.overwrite) << c.asked << " " << c.current;
}

TEST (PresetSaveFlow, ChosenFiles)
{
    using Outcome = zantor::ChosenPresetFile::Outcome;
    // The path never has to exist, because checkChosenPresetFile only compares paths and names.
    const juce::File userFolder ("/data/Presets/User");
    const juce::StringArray existing { "Kick" };

    const struct
    {
        juce::File chosen;
        Outcome outcome;
        const char* name;
    } cases[] = {
        { juce::File(), Outcome::cancelled, "" },
        { juce::File ("/data/Presets/Factory/Mine.zr16"), Outcome::outsideUserFolder, "" },
        { juce::File ("/data/Presets/User/Sub/Mine.zr16"), Outcome::outsideUserFolder, "" },
        { juce::File ("/data/Presets/Mine.zr16"), Outcome::outsideUserFolder, "" },
        { juce::File ("/DATA/presets/user/Mine.zr16"), Outcome::save, "Mine" },
        { juce::File ("/data/Presets/User/ My:Snare .zr16"), Outcome::save, "MySnare" },
        { juce::File ("/data/Presets/User/Mine"), Outcome::save, "Mine" },
        { juce::File ("/data/Presets/User/?!.zr16"), Outcome::noName, "" },
        { juce::File ("/data/Presets/User/KICK.zr16"), Outcome::nameTaken, "KICK" },
    };

    for (const auto& c : cases)
    {
        const auto result = zantor::checkChosenPresetFile (c.chosen, userFolder, existing);
        EXPECT_EQ (result.outcome, c.outcome) << c.chosen.getFullPathName();
        EXPECT_EQ (result.name, juce::String (c.name)) << c.chosen.getFullPathName();
    }
}

TEST (PresetSaveFlow, ExistingUserPresets)
{
    const auto folder = zantor::getUserPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Mine.zr16").replaceWithText ("x"));

    EXPECT_TRUE (zantor::isExistingUserPreset ("Mine", PresetSource::User));
    EXPECT_FALSE (zantor::isExistingUserPreset ("Mine", PresetSource::Factory));
    EXPECT_FALSE (zantor::isExistingUserPreset ("Gone", PresetSource::User));
    // Init and the empty name never count as existing, even with source User.
    EXPECT_FALSE (zantor::isExistingUserPreset ("Init", PresetSource::User));
    EXPECT_FALSE (zantor::isExistingUserPreset ("", PresetSource::User));

    folder.deleteRecursively();
}
} // namespace
