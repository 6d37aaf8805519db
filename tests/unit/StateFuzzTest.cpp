// Corrupted, truncated, hostile and random chunks and preset files from fixed seeds:
// nothing crashes or hangs, a refused input changes nothing, and whatever is accepted
// leaves a state that saves and reads back.

#include "processor/PresetLibrary.h"
#include "processor/QVProcessor.h"
#include "processor/StateChunk.h"
#include "../support/RawChunk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using zantor::PresetSource;

// Produces damaged variants of a text from a seeded juce::Random, so each seed replays the same
// inputs and a failure reported with its seed and index can be reproduced.
class Mutator
{
public:
    explicit Mutator (juce::int64 seed) : random (seed) {}

    // Applies one to three random edits to a copy of s: nextInt (3) yields 0 to 2, so rounds
    // starts at 1 to 3 and the pre-decrement test runs the body exactly that many times.
    std::string mutate (std::string s)
    {
        for (int rounds = 1 + random.nextInt (3); --rounds >= 0;)
        {
            // Seven outcomes: cases 0 to 5, and the default, which takes 6.
            switch (random.nextInt (7))
            {
                case 0:
                    // Flips one random bit of one random byte; guarded because pick draws from the
                    // string's size, which must be positive.
                    if (! s.empty())
                        s[pick (s)] ^= (char) (1 << random.nextInt (8));
                    break;

                case 1:
                    // nextInt (14) picks among the literal's 14 characters, the embedded zero
                    // included; index 14 would be the terminator.
                    if (! s.empty())
                        s[pick (s)] = "<>/\"'&=;#\0\xff\xc3 x"[random.nextInt (14)];
                    break;

                case 2:
                    if (! s.empty())
                    {
                        const auto at = pick (s);
                        // The count is drawn from 0 up to the bytes left after at, capped at 64,
                        // so the erase never runs past the end: with 10 bytes and at = 8, jmin
                        // gives 2 and the count is 0, 1 or 2.
                        s.erase (at, (size_t) random.nextInt (juce::jmin (64, (int) (s.size() - at)) + 1));
                    }
                    break;

                case 3:
                    if (! s.empty())
                    {
                        const auto at = pick (s);
                        // Copies up to 199 bytes (substr stops at the end) and inserts them at a
                        // second random position, duplicating a stretch of markup.
                        const auto piece = s.substr (at, (size_t) random.nextInt (200));
                        s.insert (pick (s), piece);
                    }
                    break;

                case 4:
                    // Truncates to a length from 0 to the full size, so the string may also come
                    // out unchanged.
                    s.resize ((size_t) random.nextInt ((int) s.size() + 1));
                    break;

                case 5:
                {
                    // A number the parameters must not take.
                    static const char* numbers[] = { "nan", "inf", "-inf", "1e999", "", "x", "-0", "1e-45", "3.4e38", "99999" };
                    // Searches from a random position for the next value attribute; the 7 skipped
                    // below is the length of value=" and the replaced span ends at the next quote.
                    const auto at = s.find ("value=\"", pick (s));
                    if (at != std::string::npos)
                    {
                        const auto start = at + 7, end = s.find ('"', start);
                        if (end != std::string::npos)
                            s.replace (start, end - start, numbers[random.nextInt (10)]);
                    }
                    break;
                }

                default:
                {
                    static const char* pieces[] = { "<PARAM id=\"cutoff\" value=\"1\"/>", "</KOBLQV>", "<!--", "&#0;", "&amp;",
                                                    "<![CDATA[", "<!DOCTYPE x>", "<?pi?>", "<a><a><a><a><a><a><a><a>",
                                                    "<PARAM id=\"seqRun\"/>", "&#x10FFFF;", "\xed\xa0\x80" };
                    // Position 0 is used for an empty string because pick cannot draw from an
                    // empty range.
                    s.insert (s.empty() ? 0 : pick (s), pieces[random.nextInt (12)]);
                    break;
                }
            }
        }
        return s;
    }

    std::string randomBytes()
    {
        // Half the inputs begin with the four-byte literal; the rest are pure noise of 0 to 63
        // bytes.
        std::string s (random.nextBool() ? "VC2!" : "");
        for (int n = random.nextInt (64); --n >= 0;)
            s += (char) random.nextInt (256);
        return s;
    }

    // Public so the tests draw their own choices from the same seeded stream.
    juce::Random random;

private:
    // Returns an index in [0, size); callers must not pass an empty string.
    size_t pick (const std::string& s) { return (size_t) random.nextInt ((int) s.size()); }
};

std::string chunkBytes (const std::string& text)
{
    // Frames the text as a state chunk and copies its bytes into a string, so the frame itself can
    // also be mutated.
    const auto chunk = rawChunk (text);
    return { static_cast<const char*> (chunk.getData()), chunk.getSize() };
}

juce::MemoryBlock save (QVProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

// True when every parameter's normalised value is finite and within 0 to 1, the range a loaded
// state must keep whatever numbers the input held.
bool parametersAreSound (QVProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            return false;
    }
    return true;
}

struct StateFuzz : ::testing::Test
{
    // Declared before the processor, so JUCE is initialised before the processor is built and shut
    // down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;

    // The processor's current state on one line plus every factory preset file, so mutations start
    // from realistic inputs.
    std::vector<std::string> seedTexts()
    {
        std::vector<std::string> texts;
        texts.push_back (processor.createStateXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString());

        for (const auto& item : zantor::listPresetItems (zantor::getFactoryPresetFolder(), PresetSource::Factory))
            texts.push_back (item.file.loadFileAsString().toStdString());

        return texts;
    }

    void checkChunk (const std::string& bytes)
    {
        // Taken before the load so a refused input can be checked against it; the processor
        // carries over whatever earlier iterations accepted.
        const auto before = save (processor);
        const auto modifiedBefore = processor.isStateModified();
        // Readability is decided by the chunk reader alone, independently of what
        // setStateInformation does with the bytes.
        const bool readable = zantor::readStateChunk (bytes.data(), (int) bytes.size()) != nullptr;

        processor.setStateInformation (bytes.data(), (int) bytes.size());

        if (! readable)
        {
            EXPECT_EQ (save (processor), before);
            EXPECT_EQ (processor.isStateModified(), modifiedBefore);
            return;
        }

        EXPECT_TRUE (parametersAreSound (processor));
        const auto after = save (processor);
        // Whatever was accepted must save to a chunk that reads back.
        EXPECT_NE (zantor::readStateChunk (after.getData(), (int) after.getSize()), nullptr);
    }

    void checkPresetFile (const juce::File& file, const std::string& bytes)
    {
        // The same file is overwritten for every input; ASSERT stops this helper if the write
        // fails.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        const auto before = save (processor);
        const auto nameBefore = processor.getCurrentPresetName();
        const auto xml = zantor::readStateFile (file);
        // Only a parsed root tagged KOBLQV, compared ignoring case, is expected to load.
        const bool loadable = xml != nullptr && xml->getTagName().equalsIgnoreCase ("KOBLQV");

        EXPECT_EQ (processor.loadPresetItem ({ PresetSource::Legacy, "Fuzz", file }), loadable);

        if (! loadable)
        {
            EXPECT_EQ (save (processor), before);
            EXPECT_EQ (processor.getCurrentPresetName(), nameBefore);
            return;
        }

        // An accepted load takes the item's name, here the "Fuzz" passed above.
        EXPECT_EQ (processor.getCurrentPresetName(), "Fuzz");
        EXPECT_TRUE (parametersAreSound (processor));
        const auto after = save (processor);
        EXPECT_NE (zantor::readStateChunk (after.getData(), (int) after.getSize()), nullptr);
    }
};

TEST_F (StateFuzz, MutatedChunks)
{
    const auto seeds = seedTexts();

    for (juce::int64 seed : { 1, 2, 3 })
    {
        Mutator mutator (seed);

        // Stops after the first failure so one fault does not flood the output with up to 1200
        // reports.
        for (int i = 0; i < 1200 && ! HasFailure(); ++i)
        {
            SCOPED_TRACE ("seed " + std::to_string (seed) + " input " + std::to_string (i));
            const auto& text = seeds[(size_t) mutator.random.nextInt ((int) seeds.size())];

            // Mostly a damaged text in an intact frame, so the parser and the loader get to work.
            switch (mutator.random.nextInt (4))
            {
                // Outcomes 2 and 3 both reach the default, so half the inputs are damaged text in
                // an intact frame, a quarter mutate the framed bytes and a quarter are random
                // bytes.
                case 0:  checkChunk (mutator.mutate (chunkBytes (text))); break;
                case 1:  checkChunk (mutator.randomBytes()); break;
                default: checkChunk (chunkBytes (mutator.mutate (text))); break;
            }
        }
    }
}

TEST_F (StateFuzz, MutatedPresetFiles)
{
    const auto seeds = seedTexts();
    // Seeds 4 and 5 give sequences distinct from the chunk test's seeds 1 to 3.
    const auto file = zantor::getPresetsFolder().getChildFile ("Fuzz.zr16");

    for (juce::int64 seed : { 4, 5 })
    {
        Mutator mutator (seed);

        for (int i = 0; i < 400 && ! HasFailure(); ++i)
        {
            SCOPED_TRACE ("seed " + std::to_string (seed) + " input " + std::to_string (i));
            checkPresetFile (file, mutator.mutate (seeds[(size_t) mutator.random.nextInt ((int) seeds.size())]));
        }
    }

    // Removes the scratch file from the presets folder.
    file.deleteFile();
}
} // namespace
