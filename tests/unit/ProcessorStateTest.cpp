/*
 * Tests how QVProcessor saves and restores its state chunk, loads, saves and deletes preset files,
 * exposes Init plus the factory presets as host programs, tracks the modified flag and undo
 * history, and tells the host about program changes. The ProcessorState fixture is built in member
 * order. The JUCE initialiser comes first, then CleanPresetFolders resets the preset folders, and
 * only then is the processor constructed, so it sees a known set of presets. The chunk is read
 * here as an 8-byte header whose bytes 4 to 7 hold the XML length in little-endian order, followed
 * by the XML and one zero byte.
 */
#include "processor/PresetLibrary.h"
#include "processor/StateChunk.h"
#include "processor/QVProcessor.h"
#include "remote/QVRemoteClient.h"
#include "../support/ParameterAccess.h"
#include "../support/RawChunk.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

// Every test starts from the installed factory presets and no user or legacy presets,
// before its processor lists its host programs.
struct CleanPresetFolders
{
    // This runs before the processor member is constructed, because it is declared earlier in the
    // fixture. It removes user and legacy presets and installs the factory set.
    CleanPresetFolders()
    {
        zantor::getUserPresetFolder().deleteRecursively();
        for (const auto& item : zantor::listPresetItems (zantor::getPresetsFolder(), PresetSource::Legacy))
            item.file.deleteFile();
        zantor::installFactoryPresets (zantor::getFactoryPresetFolder());
    }
};

juce::MemoryBlock save (QVProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

void restore (QVProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

// Reads the length at offset 4 and decodes that many bytes starting at offset 8. The chunk must
// hold at least the 8-byte header.
juce::String textOf (const juce::MemoryBlock& chunk)
{
    const auto* bytes = static_cast<const char*> (chunk.getData());
    return juce::String::fromUTF8 (bytes + 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4));
}

juce::MemoryBlock chunkOf (const juce::String& text)
{
    // Lets tests feed hand-written XML. The restores below accept chunks built this way.
    return rawChunk (text.toStdString());
}


// These are the values getValue reports, one per parameter, in parameter order. Two processors
// compare equal only if every parameter matches.
std::vector<float> allValues (QVProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

zantor::PresetItem factoryItem (const juce::String& name)
{
    for (const auto& item : zantor::listPresetItems (zantor::getFactoryPresetFolder(), PresetSource::Factory))
        if (item.name == name)
            return item;
    // The failure is recorded, but an empty item is returned so the calling test can still run.
    ADD_FAILURE() << "no factory preset " << name;
    return {};
}

zantor::PresetItem userItem (const juce::String& name)
{
    // The path comes from the library, so it names the file the preset would have whether or not
    // it exists.
    return { PresetSource::User, name, zantor::getUserPresetFile (name) };
}

struct ProcessorState : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    CleanPresetFolders clean;
    QVProcessor processor;

    void set (const juce::String& id, float realValue) { setRealValue (processor, id, realValue); }
    float value (const juce::String& id) { return realValueOf (processor, id); }
};

TEST_F (ProcessorState, AFreshInstanceSavesTheInitChunk)
{
    const auto chunk = save (processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);

    // The size is the 8 header bytes, the text and one terminating zero. For example, 1000 bytes
    // of text make a 1009-byte chunk.
    ASSERT_EQ (chunk.getSize(), length + 9);
    EXPECT_EQ (bytes[8 + length], 0);

    const auto text = textOf (chunk);
    const auto* remote = processor.getRemoteClient();
    ASSERT_NE (remote, nullptr);
    // The root attributes come in a fixed order. The remote instance id and identity differ per
    // instance, so they are read from the client.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KOBLQV currentPresetName=\"Init\""
                                  " pageBInitialised=\"0\" chainMode=\"0\" modDestinationSchema=\"4\""
                                  " lfoDestinationSchema=\"5\" hostProgram=\"0\" valueReadout=\"0\""
                                  " remoteInstanceId=\"" + juce::String (remote->getInstanceId()) + "\""
                                  " remotePersistentIdentity=\"" + remote->getPersistentIdentity() + "\"><PARAM "))
        << text;
    // The saved XML is on one line, and an editor size appears only once one has been set.
    EXPECT_FALSE (text.contains ("\n"));
    EXPECT_FALSE (text.contains ("editorWidth"));
    int params = 0;
    for (int i = text.indexOf ("<PARAM "); i >= 0; i = text.indexOf (i + 1, "<PARAM "))
        ++params;
    // Every parameter is saved as its own PARAM element, 134 in all.
    EXPECT_EQ (params, 134);
    EXPECT_FALSE (processor.isStateModified());
}

TEST_F (ProcessorState, ARestoredStateComesBackWholeAndSavesTheSameChunk)
{
    set ("cutoff", 300.0f);
    set ("vcfMode", 1.0f);
    set ("stepActive3", 0.0f);
    set ("seqRun", 0.0f);
    processor.setSequencerPage (1);
    processor.setChainMode (true);
    processor.valueReadout = true;
    processor.setEditorSize (900, 512);
    const auto chunk = save (processor);

    // Its remote id and identity are free for the restored instance only once it has let them go.
    processor.resetRemoteClient();
    QVProcessor restored;
    restore (restored, chunk);

    EXPECT_EQ (allValues (restored), allValues (processor));
    EXPECT_TRUE (restored.pageBInitialised);
    EXPECT_TRUE (restored.chainMode);
    EXPECT_TRUE (restored.valueReadout);
    EXPECT_EQ (restored.getEditorSize(), std::make_pair (900, 512));
    EXPECT_EQ (restored.getCurrentPresetName(), "Init");
    // State that differs from Init's defaults counts as modified after the restore. Saving it
    // again yields the same bytes, which shows nothing was lost.
    EXPECT_TRUE (restored.isStateModified());
    EXPECT_EQ (save (restored), chunk);
}

TEST_F (ProcessorState, AnUntouchedRestoreIsNotModified)
{
    // Whatever the host and the window keep (program, readout switch, size) is no change.
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        // A fresh instance is already at program 0, and selecting the current program does not
        // reload it. So Init is loaded directly.
        if (program == 0)
            processor.loadInitPreset();
        else
            processor.setCurrentProgram (program);

        processor.valueReadout = program % 2 == 1;
        // Readout and editor size change with each program but must not mark the state modified.
        processor.setEditorSize (800 + program, 455);
        ASSERT_FALSE (processor.isStateModified()) << program;
        const auto chunk = save (processor);

        QVProcessor restored;
        restore (restored, chunk);

        EXPECT_FALSE (restored.isStateModified()) << processor.getProgramName (program);
        EXPECT_EQ (restored.getCurrentProgram(), program);
        EXPECT_EQ (restored.getCurrentPresetName(), processor.getProgramName (program));
        EXPECT_EQ (restored.getCurrentPresetSource(), program == 0 ? PresetSource::None : PresetSource::Factory);

        // Restoring its own chunk again changes nothing either.
        restore (restored, save (restored));
        EXPECT_FALSE (restored.isStateModified()) << processor.getProgramName (program);
    }
}

TEST_F (ProcessorState, ARestoredPresetThatChangedOrVanishedIsModified)
{
    // The first chunk is an edited factory preset. The second is a user preset whose file is
    // deleted before the restores below.
    processor.setCurrentProgram (3);
    set ("cutoff", 321.0f);
    const auto edited = save (processor);

    set ("cutoff", 654.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Mine", false));
    const auto mine = save (processor);
    ASSERT_TRUE (zantor::getUserPresetFile ("Mine").deleteFile());

    for (const auto* chunk : { &edited, &mine })
    {
        QVProcessor restored;
        restore (restored, *chunk);
        EXPECT_TRUE (restored.isStateModified());
    }

    QVProcessor restored;
    restore (restored, mine);
    EXPECT_EQ (restored.getCurrentPresetName(), "Mine");
    EXPECT_EQ (restored.getCurrentPresetSource(), PresetSource::User);
    // Even though its file is gone, the user preset's name, source and values still come back from
    // the chunk.
    EXPECT_FLOAT_EQ (realValueOf (restored, "cutoff"), 654.0f);
}

TEST_F (ProcessorState, MissingOrUnreadableValuesKeepTheCurrentOnes)
{
    auto xml = processor.createStateXml();
    auto param = [&xml] (const char* id) { return xml->getChildByAttribute ("id", id); };
    // Missing, nan, inf, non-numeric and absent values are all unreadable. The duplicate
    // noiseLevel element added after the original must be ignored: the first value, 0.25, wins
    // over 0.75.
    xml->removeChildElement (param ("cutoff"), true);
    param ("volume")->setAttribute ("value", "nan");
    param ("resonance")->setAttribute ("value", "inf");
    param ("vco1Freq")->setAttribute ("value", "loud");
    param ("vcaDecay")->removeAttribute ("value");
    param ("noiseLevel")->setAttribute ("value", "0.25");
    xml->createNewChildElement ("PARAM")->setAttribute ("id", "noiseLevel");
    xml->getChildElement (xml->getNumChildElements() - 1)->setAttribute ("value", "0.75");
    param ("vco2Level")->setAttribute ("value", "0.5");
    juce::MemoryBlock chunk;
    zantor::writeStateChunk (*xml, chunk);

    // These are set after the chunk was written and differ from what it holds, so any unreadable
    // value that loads would show up.
    const std::pair<const char*, float> kept[] = {
        { "cutoff", 2000.0f }, { "volume", 0.6f }, { "resonance", 0.2f }, { "vco1Freq", 440.0f }, { "vcaDecay", 0.5f }
    };
    for (const auto& [id, v] : kept)
        set (id, v);

    restore (processor, chunk);

    for (const auto& [id, v] : kept)
        EXPECT_NEAR (value (id), v, v * 1.0e-4f) << id;
    EXPECT_FLOAT_EQ (value ("noiseLevel"), 0.25f);
    EXPECT_FLOAT_EQ (value ("vco2Level"), 0.5f);

    // The next chunk holds the kept values, so they survive another restore.
    QVProcessor next;
    restore (next, save (processor));
    for (const auto& [id, v] : kept)
        EXPECT_NEAR (realValueOf (next, id), v, v * 1.0e-4f) << id;
}

TEST_F (ProcessorState, TheRootTagDecidesWhetherParametersLoad)
{
    const auto cutoffText = juce::String (" currentPresetName=\"Named\"><PARAM id=\"cutoff\" value=\"300\"/>");

    // The root tag is matched ignoring case, and saving writes it in upper case again.
    restore (processor, chunkOf ("<koblqv" + cutoffText + "</koblqv>"));
    EXPECT_FLOAT_EQ (value ("cutoff"), 300.0f);
    EXPECT_TRUE (textOf (save (processor)).contains ("<KOBLQV "));

    restore (processor, chunkOf ("<OTHER currentPresetName=\"Other\"><PARAM id=\"cutoff\" value=\"900\"/></OTHER>"));
    // Under an unknown root, parameters are ignored but the preset name is still taken.
    EXPECT_FLOAT_EQ (value ("cutoff"), 300.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Other");

    // Init never keeps a source, even if the chunk names one.
    restore (processor, chunkOf ("<KOBLQV currentPresetName=\"Init\" currentPresetSource=\"user\"/>"));
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::None);
}

TEST_F (ProcessorState, OldSchemasAndTransportSwitchesOnRestore)
{
    set ("seqRun", 0.0f);
    // A chunk without schema attributes uses the old numbering: modADest 3 loads as 5 and lfoDest
    // 13 loads as 6. seqRun is absent here and stays at the 0 set above.
    restore (processor, chunkOf ("<KOBLQV><PARAM id=\"modADest\" value=\"3\"/><PARAM id=\"lfoDest\" value=\"13\"/></KOBLQV>"));
    EXPECT_EQ (value ("modADest"), 5.0f);
    EXPECT_EQ (value ("lfoDest"), 6.0f);
    EXPECT_EQ (value ("seqRun"), 0.0f);

    // Schema 2 maps modADest 16 to 17, while seqRun present in the chunk does load. The unknown
    // PatchCables element is dropped from the next save.
    restore (processor, chunkOf ("<KOBLQV modDestinationSchema=\"2\"><PARAM id=\"modADest\" value=\"16\"/>"
                                 "<PARAM id=\"seqRun\" value=\"1\"/><PatchCables/></KOBLQV>"));
    EXPECT_EQ (value ("modADest"), 17.0f);
    EXPECT_EQ (value ("seqRun"), 1.0f);
    EXPECT_FALSE (textOf (save (processor)).contains ("PatchCables"));
}

TEST_F (ProcessorState, RefusedChunksChangeNothing)
{
    // The edit goes through the undo history, so the undo at the end shows that refused chunks
    // leave that history alone.
    processor.performUndoableEdit ({ "cutoff" }, [this] { set ("cutoff", 500.0f); });
    const auto before = save (processor);
    ASSERT_TRUE (processor.isStateModified());

    juce::MemoryBlock wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock zeroLength = before;
    // This overwrites the length field at offset 4 with zero while the rest stays valid.
    zeroLength.copyFrom ("\0\0\0\0", 4, 4);

    const std::pair<const char*, juce::MemoryBlock> refused[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock (before.getData(), 8) },
        { "zero length", zeroLength },
        { "another magic", wrongMagic },
        { "not XML", chunkOf ("KOBLQV") },
        { "cut short", juce::MemoryBlock (before.getData(), before.getSize() / 2) },
        { "too deep", chunkOf ("<KOBLQV>" + juce::String::repeatedString ("<a>", 40) + juce::String::repeatedString ("</a>", 40) + "</KOBLQV>") },
        { "entities", chunkOf ("<!DOCTYPE KOBLQV [<!ENTITY e \"x\">]><KOBLQV currentPresetName=\"&e;\"/>") },
    };

    for (const auto& [what, chunk] : refused)
    {
        restore (processor, chunk);
        EXPECT_EQ (save (processor), before) << what;
        EXPECT_TRUE (processor.isStateModified()) << what;
    }

    EXPECT_TRUE (processor.undo());
}

// hostProgram is used only when the preset name matches no program. It is clamped to the program
// range: 99 becomes 13, the last program, and -5 becomes 0. A known name such as Cowbell wins over
// the number, and Init is always program 0.
TEST_F (ProcessorState, AHostProgramComesFromTheChunkOnlyWhenTheNameMatchesNone)
{
    const std::tuple<const char*, const char*, int> cases[] = {
        { "Unknown", "99", 13 },
        { "Unknown", "-5", 0 },
        { "Unknown", "4", 4 },
        { "Cowbell", "9", 3 },
        { "Init", "9", 0 },
    };

    for (const auto& [name, hostProgram, expected] : cases)
    {
        restore (processor, chunkOf (juce::String ("<KOBLQV currentPresetName=\"") + name + "\" hostProgram=\"" + hostProgram + "\"/>"));
        EXPECT_EQ (processor.getCurrentProgram(), expected) << name << " " << hostProgram;
    }
}

TEST_F (ProcessorState, ClearingTheAssociationDropsTheSourceFromTheState)
{
    set ("cutoff", 300.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Mine", false));
    set ("cutoff", 900.0f);
    ASSERT_TRUE (processor.loadPresetItem (userItem ("Mine")));

    // The lowercase name still deletes "Mine". The current preset keeps its name but loses its
    // source and counts as modified, since no file matches it any more.
    ASSERT_TRUE (processor.deleteUserPreset ("mine"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Mine");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::None);
    EXPECT_TRUE (processor.isStateModified());

    const auto chunk = save (processor);
    // A state with source None writes no currentPresetSource attribute, so a restore cannot bring
    // a source back.
    EXPECT_FALSE (textOf (chunk).contains ("currentPresetSource"));

    QVProcessor restored;
    restore (restored, chunk);
    EXPECT_EQ (restored.getCurrentPresetSource(), PresetSource::None);
    EXPECT_TRUE (restored.isStateModified());
}

TEST_F (ProcessorState, SavingUserPresets)
{
    // Names that are empty, sanitise to nothing, or are Init in any case or padding are refused
    // even with overwrite allowed, and no file is written.
    for (auto* name : { "", "   ", "!!!", "Init", " init! ", "INIT" })
        EXPECT_FALSE (processor.saveUserPreset (name, true)) << name;
    EXPECT_EQ (zantor::listPresetNames (zantor::getUserPresetFolder()).size(), 0);

    // A restored chunk leaves host-only attributes in the tree; a preset does not carry them.
    processor.setEditorSize (900, 512);
    // This round trip leaves editor size and other host-only attributes in the processor's XML
    // tree. They must still be left out of the preset file.
    restore (processor, save (processor));
    set ("cutoff", 1234.0f);

    ASSERT_TRUE (processor.saveUserPreset ("My Kick!", false));
    const auto file = zantor::getUserPresetFolder().getChildFile ("My Kick.zr16");
    const auto text = file.loadFileAsString();
    // Preset files start with a declaration, a blank line with CRLF line ends, and then the root,
    // unlike the single-line chunk.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KOBLQV "));
    EXPECT_TRUE (text.contains ("currentPresetName=\"My Kick\""));
    EXPECT_TRUE (text.contains ("currentPresetSource=\"user\""));
    // The quoted ids are PARAM ids, so the seqRun and seqResetOnStart parameters are left out of
    // presets along with the host-only attributes.
    for (auto* absent : { "\"seqRun\"", "\"seqResetOnStart\"", "hostProgram", "valueReadout", "editorWidth" })
        EXPECT_FALSE (text.contains (absent)) << absent;

    EXPECT_EQ (processor.getCurrentPresetName(), "My Kick");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::User);
    EXPECT_FALSE (processor.isStateModified());

    // The same name in another letter case is the same file.
    set ("cutoff", 4321.0f);
    // Without overwrite, a name that matches an existing file ignoring case is refused. With
    // overwrite it rewrites that file, which keeps the name "My Kick".
    EXPECT_FALSE (processor.saveUserPreset ("my kick", false));
    EXPECT_TRUE (processor.saveUserPreset ("my kick", true));
    EXPECT_EQ (zantor::listPresetNames (zantor::getUserPresetFolder()), juce::StringArray ("My Kick"));
    set ("cutoff", 50.0f);
    ASSERT_TRUE (processor.loadPresetItem (userItem ("MY KICK")));
    EXPECT_NEAR (value ("cutoff"), 4321.0f, 0.01f);

    // saveCurrentUserPreset works only while the current preset is a user preset, so it fails
    // after Init is loaded.
    EXPECT_TRUE (processor.saveCurrentUserPreset());
    processor.loadInitPreset();
    EXPECT_FALSE (processor.saveCurrentUserPreset());

    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    ASSERT_TRUE (processor.saveUserPreset (cafe, false));
    EXPECT_TRUE (zantor::listPresetNames (zantor::getUserPresetFolder()).contains (cafe));
    EXPECT_TRUE (processor.loadPresetItem (userItem (cafe)));
    EXPECT_EQ (processor.getCurrentPresetName(), cafe);
}

TEST_F (ProcessorState, LoadingOnlyTouchesPresetFilesThatLoad)
{
    set ("cutoff", 777.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Keep", false));
    const auto user = zantor::getUserPresetFolder();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto valid = user.getChildFile ("Keep.zr16").loadFileAsString();

    ASSERT_TRUE (user.getChildFile ("Folder.zr16").createDirectory());
    ASSERT_TRUE (user.getChildFile ("Other.zr16").replaceWithText ("<OTHER currentPresetName=\"Other\"/>"));
    ASSERT_TRUE (user.getChildFile ("Broken.zr16").replaceWithText (valid.dropLastCharacters (40)));
    ASSERT_TRUE (user.getChildFile ("Deep.zr16").replaceWithText ("<KOBLQV>" + juce::String::repeatedString ("<a>", 100000) + "</KOBLQV>"));
    ASSERT_TRUE (user.getChildFile ("Wrong.txt").replaceWithText (valid));
    ASSERT_TRUE (home.getChildFile ("Outside.zr16").replaceWithText (valid));

    // Each of these fails for one reason: no file, a directory, a foreign root, a truncated or far
    // too deeply nested file, a wrong extension, a path outside or above the user folder, a source
    // that does not match the folder, source None, or a name that sanitises to nothing.
    const zantor::PresetItem refused[] = {
        userItem ("Missing"),
        userItem ("Folder"),
        userItem ("Other"),
        userItem ("Broken"),
        userItem ("Deep"),
        { PresetSource::User, "Wrong", user.getChildFile ("Wrong.txt") },
        { PresetSource::User, "Outside", home.getChildFile ("Outside.zr16") },
        { PresetSource::User, "Outside", user.getChildFile ("../../../Outside.zr16") },
        { PresetSource::Factory, "Keep", user.getChildFile ("Keep.zr16") },
        { PresetSource::None, "Keep", user.getChildFile ("Keep.zr16") },
        { PresetSource::User, "!!!", user.getChildFile ("Keep.zr16") },
    };

    // Cutoff moves away from the saved 777 so that any refused item that loaded anyway would
    // change the saved chunk.
    set ("cutoff", 100.0f);
    const auto before = save (processor);

    for (const auto& item : refused)
    {
        EXPECT_FALSE (processor.loadPresetItem (item)) << item.file.getFullPathName();
        EXPECT_EQ (save (processor), before) << item.file.getFullPathName();
    }

    processor.setSequencerPage (1);
    ASSERT_TRUE (processor.loadPresetItem (userItem ("Keep")));
    EXPECT_FLOAT_EQ (value ("cutoff"), 777.0f);
    // Loading a preset switches the sequencer back to page 0.
    EXPECT_EQ (processor.currentPage, 0);
    EXPECT_FALSE (processor.isStateModified());

    // A legacy preset with an upper-case extension loads from the presets folder and keeps the
    // Legacy source.
    ASSERT_TRUE (zantor::getPresetsFolder().getChildFile ("Old.ZR16").replaceWithText (valid));
    const auto legacy = zantor::listPresetItems (zantor::getPresetsFolder(), PresetSource::Legacy);
    ASSERT_EQ (legacy.size(), 1);
    ASSERT_TRUE (processor.loadPresetItem (legacy[0]));
    EXPECT_EQ (processor.getCurrentPresetName(), "Old");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::Legacy);

    home.getChildFile ("Outside.zr16").deleteFile();
}

TEST_F (ProcessorState, DeletingOnlyUserPresets)
{
    const auto snare = factoryItem ("Snare");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_TRUE (home.getChildFile ("Outside.zr16").replaceWithText ("x"));

    // Init, the empty name, a relative path into the factory folder, factory items, a factory file
    // labelled User, and a file outside the folder are all refused. The files stay untouched.
    EXPECT_FALSE (processor.deleteUserPreset ("Init"));
    EXPECT_FALSE (processor.deleteUserPreset (""));
    EXPECT_FALSE (processor.deleteUserPreset ("../Factory/Snare"));
    EXPECT_FALSE (processor.deletePresetItem (snare));
    EXPECT_FALSE (processor.deletePresetItem ({ PresetSource::User, "Snare", snare.file }));
    EXPECT_FALSE (processor.deletePresetItem ({ PresetSource::User, "Outside", home.getChildFile ("Outside.zr16") }));
    EXPECT_TRUE (snare.file.existsAsFile());
    EXPECT_TRUE (home.getChildFile ("Outside.zr16").existsAsFile());
    home.getChildFile ("Outside.zr16").deleteFile();

    ASSERT_TRUE (processor.saveUserPreset ("A", false));
    ASSERT_TRUE (processor.saveUserPreset ("B", false));

    // After B is saved, B is current, so deleting A keeps the current source and leaves the state
    // unmodified. A second delete of A fails because the file is gone.
    EXPECT_TRUE (processor.deleteUserPreset ("A"));
    EXPECT_FALSE (processor.deleteUserPreset ("A"));
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::User);
    EXPECT_FALSE (processor.isStateModified());

    // Deleting the current preset clears its source and marks the state modified.
    EXPECT_TRUE (processor.deletePresetItem (userItem ("B")));
    EXPECT_EQ (processor.getCurrentPresetName(), "B");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::None);
    EXPECT_TRUE (processor.isStateModified());
    EXPECT_EQ (zantor::listPresetNames (zantor::getUserPresetFolder()).size(), 0);
}

TEST_F (ProcessorState, TheInitPresetRestoresTheDefaults)
{
    // The defaults are taken from the fresh processor before anything changes, and compared one
    // parameter at a time below.
    const auto defaults = allValues (processor);
    processor.setCurrentProgram (11);
    processor.setSequencerPage (1);
    processor.setChainMode (true);

    processor.loadInitPreset();

    const auto now = allValues (processor);
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_NEAR (now[i], defaults[i], 1.0e-6f) << processor.getParameters()[(int) i]->getName (64);
    EXPECT_FALSE (processor.pageBInitialised);
    EXPECT_FALSE (processor.chainMode);
    EXPECT_EQ (processor.currentPage, 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.isStateModified());
}

TEST_F (ProcessorState, HostProgramsAreInitAndTheFactoryPresets)
{
    const juce::StringArray expected { "Init", "Brush Hat", "Closed HH", "Cowbell", "False Drive Kick", "Filter KiCK",
                                       "Jazzy Base", "Melodi", "Other HH", "Perc Seq", "Snare", "Transistor 2",
                                       "Visionaire Kick", "What" };
    // Program 0 is Init, followed by the factory presets in the library's listing order, 14 in
    // all.
    ASSERT_EQ (processor.getNumPrograms(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (processor.getProgramName (i), expected[i]);

    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.getCurrentPresetName(), "Cowbell");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::Factory);
    EXPECT_NEAR (value ("vco1Freq"), 562.0f, 0.01f);
    EXPECT_EQ (value ("vcfMode"), 1.0f);
    EXPECT_FALSE (processor.isStateModified());

    // Selecting the current program again does not reload it.
    set ("cutoff", 300.0f);
    processor.setCurrentProgram (3);
    EXPECT_FLOAT_EQ (value ("cutoff"), 300.0f);

    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_NE (value ("cutoff"), 300.0f);

    // Out-of-range indices do not change the program, which stays at the 0 selected above.
    for (int index : { -1, 14, 1000 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0) << index;
    }
}

TEST_F (ProcessorState, AProgramThatFailsToLoadKeepsTheHistory)
{
    processor.performUndoableEdit ({ "cutoff" }, [this] { set ("cutoff", 300.0f); });

    const auto snare = factoryItem ("Snare").file;
    const auto away = snare.getSiblingFile ("away");
    // Moving the Snare file away makes program 10 fail to load, and it is put back straight after
    // the attempt.
    ASSERT_TRUE (snare.moveFileTo (away));
    processor.setCurrentProgram (10);
    ASSERT_TRUE (away.moveFileTo (snare));

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    // The failed load keeps program 0 and Init and leaves the cutoff edit undoable.
    EXPECT_TRUE (processor.undo());

    processor.performUndoableEdit ({ "cutoff" }, [this] { set ("cutoff", 300.0f); });
    processor.setCurrentProgram (10);
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    // A successful program load leaves nothing to undo.
    EXPECT_FALSE (processor.undo());
}

TEST_F (ProcessorState, LaterInstancesLeaveTheFactoryFolderAlone)
{
    const auto snare = factoryItem ("Snare").file;
    ASSERT_TRUE (snare.replaceWithText ("<KOBLQV currentPresetName=\"Edited\"/>"));

    // This second instance is built after the fixture's clean-up, and must not rewrite the edited
    // factory file or lose a program.
    QVProcessor second;
    EXPECT_EQ (snare.loadFileAsString(), "<KOBLQV currentPresetName=\"Edited\"/>");
    EXPECT_EQ (second.getNumPrograms(), 14);
}
} // namespace

// What the host is told besides each parameter's own change: only that the current
// program moved, and never for a program the host chose itself.
TEST_F (ProcessorState, TheHostHearsOfAProgramOnlyWhenItMovedWithoutIt)
{
    // Counts notifications that report only a program change separately from every other kind of
    // change.
    struct ChangeCounter : juce::AudioProcessorListener
    {
        int programChanges = 0, others = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            ++(details.programChanged && ! details.parameterInfoChanged && ! details.latencyChanged
                   && ! details.nonParameterStateChanged ? programChanges : others);
        }
    } counter;
    processor.addListener (&counter);

    const struct
    {
        const char* what;
        std::function<void()> action;
        int programChanges;
    } cases[] = {
        { "the host picks a program", [&] { processor.setCurrentProgram (3); }, 0 },
        { "the host picks Init", [&] { processor.setCurrentProgram (0); }, 0 },
        { "the window loads a factory preset", [&] { processor.loadPresetItem (factoryItem ("Snare")); }, 1 },
        { "the window loads it again", [&] { processor.loadPresetItem (factoryItem ("Snare")); }, 0 },
        { "a knob moves", [&] { set ("cutoff", 300.0f); }, 0 },
        { "saved as a user preset", [&] { processor.saveUserPreset ("Mine", false); }, 0 },
        { "the user preset is deleted", [&] { processor.deleteUserPreset ("Mine"); }, 0 },
        { "the window loads Init", [&] { processor.loadInitPreset(); }, 1 },
        { "undo of a knob move", [&] {
              processor.performUndoableEdit ({ "cutoff" }, [&] { set ("cutoff", 200.0f); });
              processor.undo(); }, 0 },
        { "undo of a preset load", [&] {
              // The preset load is wrapped in an undo step. The count is reset before undo, so
              // only the notification from the undo itself is counted.
              processor.beginUndoStep ({});
              processor.loadPresetItem (factoryItem ("Cowbell"));
              processor.commitUndoStep();
              counter.programChanges = 0;
              processor.undo(); }, 1 },
    };

    for (const auto& c : cases)
    {
        counter.programChanges = counter.others = 0;
        c.action();
        EXPECT_EQ (counter.programChanges, c.programChanges) << c.what;
        // None of these actions may send any other kind of change notification.
        EXPECT_EQ (counter.others, 0) << c.what;
    }

    processor.removeListener (&counter);
}
