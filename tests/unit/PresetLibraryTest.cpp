/*
 * Tests the preset library helpers that turn user text into file names, list and find preset files
 * in the user, factory and legacy folders, write files atomically, and install the embedded
 * factory presets. The PresetFolder fixture gives each test an empty scratch folder: it deletes
 * the folder before and after the test, and its write() helper drops a small text file into it.
 * The tests that need the library's own user, factory, legacy or application data folders work on
 * those folders directly. They delete the files they created at the end, because the fixture only
 * cleans its scratch folder.
 */
#include "processor/PresetLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
// A scratch folder inside the test home, emptied for every test.
struct PresetFolder : ::testing::Test
{
    // Built from the home directory when the fixture is constructed, so every test of this fixture
    // uses the same path, and SetUp has to clear it.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scratch");

    void SetUp() override
    {
        // Deleting first removes anything left by a run that stopped midway. Without this, stale
        // files would change the listing counts that the tests assert.
        folder.deleteRecursively();
        // An ASSERT in SetUp skips the test body when the folder cannot be made, so no test runs
        // against a folder that is not there.
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text = "x")
    {
        auto file = folder.getChildFile (name);
        // The helper uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in
        // functions that return void. A failed write is still reported, and the file handle is
        // returned anyway.
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
};

TEST (PresetNames, SanitisingKeepsLettersOfAnyScript)
{
    // Each pair is an input and its expected sanitised name. Path separators and punctuation are
    // dropped, so "../../etc/passwd" keeps only its letters. Leading and trailing spaces are
    // trimmed, while inner spaces, hyphens and underscores stay. Control characters and invisible
    // or wide spaces are removed, and input made only of dots ends up empty.
    const std::pair<const char*, const char*> cases[] = {
        { "  My Kick! ", "My Kick" },
        { "a/b\\c:d.e*f?g\"h<i>j|k", "abcdefghijk" },
        { "../../etc/passwd", "etcpasswd" },
        { "-_ Ok _-", "-_ Ok _-" },
        { "Init", "Init" },
        { "...", "" },
        { "", "" },
        { "tab\there\nnew", "tabherenew" },
        { "Caf\xc3\xa9", "Caf\xc3\xa9" },
        { "\xe6\x9d\xb1\xe4\xba\xac 808", "\xe6\x9d\xb1\xe4\xba\xac 808" },
        { "\xc3\x9c" "ber \xce\xbb", "\xc3\x9c" "ber \xce\xbb" },
        { "no\xc2\xa0" "break", "nobreak" },       // no-break space
        { "zero\xe2\x80\x8bwidth", "zerowidth" },  // zero-width space
        { "\xe2\x80\x83 wide \xe3\x80\x80", "wide" }, // wide spaces at the ends
    };

    // Both sides are decoded with fromUTF8 so that multi-byte inputs compare as text. Streaming
    // the raw input labels the case that failed.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (zantor::sanitisePresetName (juce::String::fromUTF8 (input)), juce::String::fromUTF8 (expected)) << input;
}

TEST_F (PresetFolder, ListingIgnoresCaseAndSkipsWhatIsNoPreset)
{
    // Of the eight entries, only three are listed. a.zr16 and A.ZR16 differ only in letter case
    // and yield the single item "A". The extension is matched ignoring case (apple.Zr16 counts),
    // but .bak, .txt, hidden files and a directory named like a preset do not.
    write ("b.zr16");
    write ("A.ZR16");
    write ("a.zr16");
    write ("c.zr16.bak");
    write ("d.txt");
    write (".hidden.zr16");
    write ("apple.Zr16");
    folder.getChildFile ("folder.zr16").createDirectory();

    // Each item's name is the file name without its extension, and its source is the one passed
    // in. The order sorts ignoring case, giving A, apple, b.
    const auto items = zantor::listPresetItems (folder, zantor::PresetSource::Legacy);
    ASSERT_EQ (items.size(), 3);
    EXPECT_EQ (items[0].name, "A");
    EXPECT_EQ (items[0].file, folder.getChildFile ("A.ZR16"));
    EXPECT_EQ (items[1].name, "apple");
    EXPECT_EQ (items[2].name, "b");
    EXPECT_EQ (items[2].source, zantor::PresetSource::Legacy);

    EXPECT_EQ (zantor::listPresetNames (folder), juce::StringArray ({ "A", "apple", "b" }));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE (zantor::listPresetItems (folder.getChildFile ("missing"), zantor::PresetSource::User).isEmpty());
}

TEST (PresetFiles, NamesFindFilesAsOnWindows)
{
    // These are the library's real folders, not the scratch fixture, so the test removes
    // everything it created at the end.
    const auto user = zantor::getUserPresetFolder(), factory = zantor::getFactoryPresetFolder();
    ASSERT_TRUE (user.createDirectory());
    ASSERT_TRUE (factory.createDirectory());
    ASSERT_TRUE (user.getChildFile ("Kick.zr16").replaceWithText ("u"));
    ASSERT_TRUE (factory.getChildFile ("KICK.ZR16").replaceWithText ("f"));
    ASSERT_TRUE (zantor::getPresetsFolder().getChildFile ("Old One.zr16").replaceWithText ("l"));

    // "kick!" is sanitised and matched ignoring case. The user file wins, even though the factory
    // folder also holds KICK.ZR16.
    EXPECT_EQ (zantor::findPresetFileByName ("kick!"), user.getChildFile ("Kick.zr16"));
    EXPECT_EQ (zantor::getPresetFile ("kick", zantor::PresetSource::Factory), factory.getChildFile ("KICK.ZR16"));
    // Source None looks in the legacy presets folder, where "old one" finds "Old One.zr16".
    EXPECT_EQ (zantor::getPresetFile ("old one", zantor::PresetSource::None), zantor::getPresetsFolder().getChildFile ("Old One.zr16"));
    // For a name with no file yet, User yields the path it would have in the user folder. A name
    // that sanitises to nothing yields an empty File.
    EXPECT_EQ (zantor::getPresetFile ("New", zantor::PresetSource::User), user.getChildFile ("New.zr16"));
    EXPECT_EQ (zantor::getPresetFile ("???", zantor::PresetSource::User), juce::File());
    // findPresetFileByName only returns files that exist, unlike getPresetFile above.
    EXPECT_EQ (zantor::findPresetFileByName ("New"), juce::File());
    EXPECT_TRUE (zantor::userPresetExists ("KICK"));
    // userPresetExists looks only in the user folder, so a legacy preset of that name does not
    // count.
    EXPECT_FALSE (zantor::userPresetExists ("Old One"));

    // The scan returns factory presets first, then user, then legacy, as the expected order below
    // shows.
    const auto scanned = zantor::scanPresetItems();
    juce::StringArray order;
    for (const auto& item : scanned)
        if (item.name.equalsIgnoreCase ("kick") || item.name == "Old One")
            order.add (zantor::presetSourceToString (item.source) + ":" + item.name);
    EXPECT_EQ (order, juce::StringArray ({ "factory:KICK", "user:Kick", "legacy:Old One" }));

    // Only a file directly inside the source's folder with the preset extension counts.
    ASSERT_TRUE (user.getChildFile ("sub/Kick.zr16").create());
    // This puts a real Kick.zr16 outside the user folder, so the rejections below cannot pass just
    // because a file is absent.
    ASSERT_TRUE (zantor::getApplicationDataFolder().getChildFile ("Kick.zr16").create());
    ASSERT_TRUE (user.getChildFile ("Kick.txt").create());
    EXPECT_TRUE (zantor::isPresetFileOf (user.getChildFile ("Kick.zr16"), zantor::PresetSource::User));
    EXPECT_FALSE (zantor::isPresetFileOf (user.getChildFile ("Kick.zr16"), zantor::PresetSource::Factory));
    // The path climbs out of the user folder with "..", and is rejected even though it names a
    // .zr16 file.
    EXPECT_FALSE (zantor::isPresetFileOf (juce::File (user.getFullPathName() + "/../../Kick.zr16"), zantor::PresetSource::User));
    EXPECT_FALSE (zantor::isPresetFileOf (user.getChildFile ("sub/Kick.zr16"), zantor::PresetSource::User));
    EXPECT_FALSE (zantor::isPresetFileOf (user.getChildFile ("Kick.txt"), zantor::PresetSource::User));
    // No file belongs to source None, not even one that sits in the user folder.
    EXPECT_FALSE (zantor::isPresetFileOf (user.getChildFile ("Kick.zr16"), zantor::PresetSource::None));

    // Only the created files are removed from the factory and legacy folders; the folders
    // themselves stay.
    zantor::getApplicationDataFolder().getChildFile ("Kick.zr16").deleteFile();
    user.deleteRecursively();
    factory.getChildFile ("KICK.ZR16").deleteFile();
    zantor::getPresetsFolder().getChildFile ("Old One.zr16").deleteFile();
}

TEST_F (PresetFolder, AtomicWritesReplaceOrLeaveTheOldFile)
{
    const auto target = write ("Target.zr16", "old");
    const juce::String text ("new contents");
    // The content is passed as raw bytes and a byte count, with no terminator. The call returns
    // whether the target now holds the new bytes.
    ASSERT_TRUE (zantor::writeFileAtomically (target, text.toRawUTF8(), text.getNumBytesAsUTF8()));
    EXPECT_EQ (target.loadFileAsString(), "new contents");

    // Exactly one child means the target is there and no temporary file was left beside it.
    const auto noTemporaryLeft = [this] { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1; };
    EXPECT_TRUE (noTemporaryLeft());

    // A write that fails part way (the file size limit stands in for a full disk).
    {
        // 64 KiB of zeros is far above the 1000-byte file size limit set below, so the write fails
        // partway through.
        const juce::MemoryBlock big (64 * 1024, true);
        rlimit previous {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
        // signal makes the write call fail with an error instead.
        const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 1000;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

        const bool written = zantor::writeFileAtomically (target, big.getData(), big.getSize());

        // The limit and the signal handler are restored right after the write and before any
        // check. This keeps later code in the test process from running under the 1000-byte limit.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);

        EXPECT_FALSE (written);
        EXPECT_EQ (target.loadFileAsString(), "new contents");
        EXPECT_TRUE (noTemporaryLeft());
    }

    // The rename cannot replace a folder, and a missing parent cannot take the temporary file.
    const auto blocked = folder.getChildFile ("Blocked.zr16");
    // Creating a file inside Blocked.zr16 makes it a directory. The final rename onto that path
    // then fails, and the file inside must survive.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());
    EXPECT_FALSE (zantor::writeFileAtomically (blocked, "x", 1));
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    // The parent "none" does not exist, so no temporary file can be created beside the target.
    EXPECT_FALSE (zantor::writeFileAtomically (folder.getChildFile ("none/Target.zr16"), "x", 1));
}

TEST_F (PresetFolder, FactoryInstallFollowsTheEmbeddedPresets)
{
    // The first install fills the empty folder with the 13 embedded presets, listed here in
    // case-insensitive order.
    zantor::installFactoryPresets (folder);

    const auto installed = zantor::listPresetNames (folder);
    EXPECT_EQ (installed, juce::StringArray ({ "Brush Hat", "Closed HH", "Cowbell", "False Drive Kick", "Filter KiCK",
                                               "Jazzy Base", "Melodi", "Other HH", "Perc Seq", "Snare", "Transistor 2",
                                               "Visionaire Kick", "What" }));

    const auto snare = folder.getChildFile ("Snare.zr16");
    const auto embedded = snare.loadFileAsString();
    EXPECT_TRUE (embedded.contains ("currentPresetName=\"Snare\""));

    // An identical file is left alone, an edited one is rewritten, foreign presets go.
    const auto cowbell = folder.getChildFile ("Cowbell.zr16");
    // An old timestamp shows whether the second install rewrote the file: an unchanged file has to
    // keep it.
    const juce::Time longAgo (2001, 0, 1, 0, 0);
    ASSERT_TRUE (cowbell.setLastModificationTime (longAgo));
    ASSERT_TRUE (snare.replaceWithText ("edited"));
    write ("Foreign.zr16");
    write ("Notes.txt");
    // This is a rename that only changes letter case. The installer treats WHAT.zr16 as the
    // embedded "What" and leaves it in place, instead of writing a second What.zr16 next to it.
    ASSERT_TRUE (folder.getChildFile ("What.zr16").moveFileTo (folder.getChildFile ("WHAT.zr16")));

    zantor::installFactoryPresets (folder);

    EXPECT_EQ (cowbell.getLastModificationTime(), longAgo);
    EXPECT_EQ (snare.loadFileAsString(), embedded);
    // Foreign .zr16 files are removed, while files without the preset extension (Notes.txt) are
    // kept.
    EXPECT_FALSE (folder.getChildFile ("Foreign.zr16").exists());
    EXPECT_TRUE (folder.getChildFile ("Notes.txt").exists());
    EXPECT_TRUE (folder.getChildFile ("WHAT.zr16").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("What.zr16").exists());
    EXPECT_EQ (zantor::listPresetNames (folder).size(), 13);

    // A folder that cannot be created leaves nothing behind.
    const auto file = write ("plain file");
    // "plain file" is a regular file, so no Factory folder can be created under it. The install
    // must fail without removing or changing that file.
    zantor::installFactoryPresets (file.getChildFile ("Factory"));
    EXPECT_TRUE (file.existsAsFile());
}
} // namespace
