/*
 * Plays the processor the way a host would and checks what comes out: exact silence, note and step
 * onsets on their exact sample, bit-identical audio across block sizes, instances and channel
 * layouts, bounded output under extreme settings, and non-finite raw parameter values being
 * ignored. Rig owns a processor and a TestPlayHead, prepares them at 48 kHz, and its render cuts a
 * sample count into blocks, moving each MIDI event into its block and advancing the play head
 * after every processBlock. firstNonZero finds onsets by exact comparison with zero. A last test
 * compares Saturator::tanh with std::tanh.
 */
#include "processor/QVProcessor.h"
#include "../support/ParameterAccess.h"
#include "../support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

/** A processor played like a host plays it: prepared, with a play head, block by block. */
struct Rig
{
    QVProcessor processor;
    TestPlayHead playHead;
    // Sizes both each block's buffer and the output vectors, so it must match the layout chosen in
    // the constructor.
    int numChannels = 2;

    // A count of 1 switches the output bus to mono before the play config is set; any other count
    // keeps the default layout. The processor is prepared for 512-sample blocks, and every render
    // in these tests uses blocks of at most 512 samples.
    explicit Rig (int channels = 2) : numChannels (channels)
    {
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor.setBusesLayout (mono);
        }
        playHead.sampleRate = sampleRate;
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (0, channels, sampleRate, 512);
        processor.prepareToPlay (sampleRate, 512);
    }

    void set (const juce::String& id, float value) { setRealValue (processor, id, value); }

    /** A patch without random sources, so two instances render the same. */
    void deterministicPatch()
    {
        // Noise and click are zeroed because they are random sources; without them two rigs set up
        // alike can be compared with exact equality, as the block-size, non-finite and mono tests
        // do.
        set ("noiseLevel", 0.0f);
        set ("clickLevel", 0.0f);
        set ("resonance", 0.5f);
        set ("vcaDecay", 0.01f);
        set ("vcfEgAmt", 0.6f);
        set ("fmAmount", 0.3f);
        set ("vco2Level", 0.4f);
        set ("vco2Wave", 1.0f);
        set ("modADest", 1.0f);     // CUTOFF
        set ("lfoDest", 7.0f);      // VCO2 PITCH
        set ("lfoAmt", 0.3f);
        set ("lfoWave", 1.0f);
        set ("preDrive", 3.0f);
        set ("postDrive", 2.0f);
        // Step pitches rise by 3 from 40 to 85 and mod A cycles 0, 1/3, 2/3, 1, so neighbouring
        // steps sound different.
        for (int n = 0; n < 16; ++n)
        {
            set ("stepPitch" + juce::String (n), 40.0f + 3.0f * (float) n);
            set ("stepModA" + juce::String (n), (float) (n % 4) / 3.0f);
        }
    }

    /** Renders numSamples in blocks and returns every channel, concatenated. */
    std::vector<std::vector<float>> render (int numSamples, int blockSize, juce::MidiBuffer midi = {})
    {
        // Each channel's vector grows by n samples per block, so it ends holding numSamples
        // samples.
        std::vector<std::vector<float>> out ((size_t) numChannels);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            // Only the last block can be shorter: 48000 samples in 317-sample blocks gives 151
            // full blocks (47867 samples) and a final block of 133.
            const int n = std::min (blockSize, numSamples - done);
            juce::AudioBuffer<float> buffer (numChannels, n);
            // Only events whose position falls in [done, done + n) go into this block, rebased to
            // its start: an event at 3000 with 512-sample blocks lands in block 5 at offset 3000 -
            // 2560 = 440.
            juce::MidiBuffer blockMidi;
            for (const auto m : midi)
                if (m.samplePosition >= done && m.samplePosition < done + n)
                    blockMidi.addEvent (m.getMessage(), m.samplePosition - done);

            processor.processBlock (buffer, blockMidi);
            // Advanced after processing, so each block sees the position of its own first sample.
            playHead.advance (n);
            for (int c = 0; c < numChannels; ++c)
                out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
        }
        return out;
    }
};

// Returns the index of the first sample at or after from that is not exactly 0.0f, or -1; tiny
// non-zero values count as sound, so the tests relying on it need output that is exactly zero, not
// merely quiet.
int firstNonZero (const std::vector<float>& samples, int from = 0)
{
    for (int i = from; i < (int) samples.size(); ++i)
        if (samples[(size_t) i] != 0.0f)
            return i;
    return -1;
}

struct Render : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (Render, SilentWithoutNotes)
{
    Rig rig;
    const auto out = rig.render (4800, 480);
    EXPECT_EQ (firstNonZero (out[0]), -1);
    EXPECT_EQ (firstNonZero (out[1]), -1);
}

// Before the real note-on, a note-off and a zero-velocity note-on arrive at sample 0; neither may
// sound or be counted, so the first sound must fall exactly at the offset (511 being the last
// sample of the first 512-sample block) and the counter must read 1, on MIDI channels 1, 10 and 16
// alike.
TEST_F (Render, NoteOnsPlayAtTheirSampleOffsetOnAnyChannel)
{
    for (int channel : { 1, 10, 16 })
    {
        for (int offset : { 0, 1, 37, 511 })
        {
            Rig rig;
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOff (channel, 60), 0);
            midi.addEvent (juce::MidiMessage::noteOn (channel, 50, (juce::uint8) 0), 0);
            midi.addEvent (juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100), offset);
            const auto out = rig.render (1024, 512, midi);
            EXPECT_EQ (firstNonZero (out[0]), offset) << "channel " << channel;
            EXPECT_EQ (rig.processor.lastMidiNote.load(), 60);
            EXPECT_EQ (rig.processor.midiNoteCounter.load(), 1);
        }
    }
}

TEST_F (Render, TheSameAudioWhateverTheBlockSize)
{
    // Lets the instance run 4800 samples with the host stopped, then starts the host with swing
    // 0.21 and returns one second of the left channel.
    auto renderWith = [] (int blockSize, double bpm)
    {
        Rig rig;
        rig.deterministicPatch();
        rig.set ("swing", 0.21f);
        rig.playHead.bpm = bpm;
        rig.render (4800, blockSize); // the host starts after the instance has settled
        rig.playHead.playing = true;
        return rig.render (48000, blockSize)[0];
    };

    for (double bpm : { 123.0, 87.0 })
    {
        // The one-sample-per-block render is the reference; blocks of 64, 512 and 317 samples, the
        // last dividing neither tempo's step length, must match it bit for bit.
        const auto reference = renderWith (1, bpm);
        ASSERT_NE (firstNonZero (reference), -1);
        for (int blockSize : { 64, 512, 317 })
            EXPECT_EQ (renderWith (blockSize, bpm), reference) << blockSize << " at " << bpm << " BPM";
    }
}

// At 100 BPM a sixteenth is 0.25 * 60 * 48000 / 100 = 7200 samples, so step k must start on sample
// ceil(k * 7200).
TEST_F (Render, SequencerStepsSoundOnTheirSample)
{
    Rig rig;
    rig.deterministicPatch();
    rig.render (64, 64);
    rig.playHead.playing = true;
    rig.playHead.bpm = 100.0;
    const auto out = rig.render (48000, 256)[0];

    // Steps every sixteenth: the voice decays to silence in between.
    const double samplesPerStep = 0.25 * 60.0 * sampleRate / 100.0;
    // After each onset the search skips to the end of its run of non-zero samples, so the next
    // search finds the next step; this works only if the voice reaches exact zero before the next
    // step.
    int from = 0;
    for (int k = 0; k < 6; ++k)
    {
        const auto onset = firstNonZero (out, from);
        EXPECT_EQ (onset, (int) std::ceil (k * samplesPerStep)) << k;
        from = onset + 1;
        while (from < (int) out.size() && out[(size_t) from] != 0.0f)
            ++from;
    }
}

// Every listed parameter is pushed to an extreme, then two seconds of playing must keep each
// sample of both channels finite and within plus or minus 2; the ASSERT stops at the first bad
// sample.
TEST_F (Render, StressPatchStaysFiniteAndBounded)
{
    Rig rig;
    const std::pair<const char*, float> stress[] = {
        { "preDrive", 10.0f }, { "postDrive", 10.0f }, { "resonance", 1.0f }, { "noiseLevel", 1.0f },
        { "clickLevel", 1.0f }, { "fmAmount", 1.0f }, { "vco2Level", 1.0f }, { "vco1Level", 1.0f },
        { "volume", 1.0f }, { "preTrim", 2.0f }, { "vcfEgAmt", 1.0f }, { "noiseVcfMod", 1.0f },
        { "hardSync", 1.0f }, { "vco1Wave", 2.0f }, { "untz", 1.0f }, { "vcaDecay", 2.0f },
        { "lfoDest", 1.0f }, { "lfoAmt", 1.0f }, { "lfoRate", 20.0f }, { "modADest", 20.0f },
        { "vco1EgAmt", 60.0f }, { "vco2EgAmt", -60.0f }, { "noiseColor", 1.0f }, { "vco1Freq", 8000.0f },
    };
    for (auto [id, value] : stress)
        rig.set (id, value);

    rig.render (64, 64);
    rig.playHead.playing = true;
    const auto out = rig.render (96000, 512);
    for (const auto& channel : out)
        for (float s : channel)
            ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 2.0f) << s;
}

TEST_F (Render, ANonFiniteParameterValueKeepsItsLastValue)
{
    // Both rigs play the same patch; the poisoned one has cutoff, volume and stepPitch0
    // overwritten in the raw atomic values with NaN, +inf and -inf after its first 512 samples.
    auto renderWith = [] (bool poison)
    {
        Rig rig;
        rig.deterministicPatch();
        rig.render (512, 512);
        if (poison)
        {
            // What a misbehaving host or a corrupt automation lane could leave in a raw value.
            auto& tree = rig.processor.getParameterTree();
            tree.getRawParameterValue ("cutoff")->store (std::numeric_limits<float>::quiet_NaN());
            tree.getRawParameterValue ("volume")->store (std::numeric_limits<float>::infinity());
            tree.getRawParameterValue ("stepPitch0")->store (-std::numeric_limits<float>::infinity());
        }
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
        rig.playHead.playing = true;
        return rig.render (9600, 512, midi)[0];
    };

    const auto clean = renderWith (false);
    const auto poisoned = renderWith (true);
    // Checked first so the equality cannot pass with two silent renders; equality then shows the
    // processor kept the last finite values.
    ASSERT_NE (firstNonZero (poisoned), -1);
    EXPECT_EQ (poisoned, clean);
}

// With vcaDecay 0.05 a note at sample 0 must sound at once, and from sample 24000 (half a second)
// onwards every sample must be exactly 0.0f.
TEST_F (Render, ReleasesToExactSilence)
{
    Rig rig;
    rig.set ("vcaDecay", 0.05f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
    const auto out = rig.render (48000, 512, midi)[0];

    ASSERT_EQ (firstNonZero (out), 0);
    for (size_t i = 24000; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
}

// Two notes on different MIDI channels; in the stereo rig both channels must be identical and
// equal, bit for bit, to the mono rig's only channel.
TEST_F (Render, CentredStereoEqualsMono)
{
    auto renderWith = [] (int channels)
    {
        Rig rig (channels);
        rig.deterministicPatch();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 100);
        midi.addEvent (juce::MidiMessage::noteOn (2, 67, (juce::uint8) 60), 3000);
        return rig.render (9600, 512, midi);
    };

    const auto stereo = renderWith (2);
    const auto mono = renderWith (1);
    ASSERT_EQ (mono.size(), 1u);
    EXPECT_EQ (stereo[0], stereo[1]);
    EXPECT_EQ (stereo[0], mono[0]);
}

// After one idle block, setting triggerRequested must make the next block sound from its first
// sample, and the processor must clear the flag.
TEST_F (Render, TriggerPlaysNoteSixtyAtTheNextBlock)
{
    Rig rig;
    rig.render (512, 512);
    rig.processor.triggerRequested = true;
    const auto out = rig.render (512, 512)[0];
    EXPECT_EQ (firstNonZero (out), 0);
    EXPECT_FALSE (rig.processor.triggerRequested);
}
} // namespace

namespace
{
// A 0.001-step sweep over -40..40 bounds the absolute error; a geometric sweep from 1e-12 towards
// 0.5, growing 1% a step, bounds the relative error; NaN must give NaN.
TEST (Saturation, MatchesTanhAcrossTheDriveRange)
{
    float worstAbsolute = 0.0f, worstRelative = 0.0f;
    for (float x = -40.0f; x <= 40.0f; x += 0.001f)
        worstAbsolute = std::max (worstAbsolute, std::abs (zantor::Saturator::tanh (x) - std::tanh (x)));

    // Quiet signals, such as a tail fading out, keep their precision.
    for (float x = 1.0e-12f; x < 0.5f; x *= 1.01f)
        worstRelative = std::max (worstRelative, std::abs (zantor::Saturator::tanh (x) / std::tanh (x) - 1.0f));

    EXPECT_LT (worstAbsolute, 2.0e-7f);
    EXPECT_LT (worstRelative, 1.0e-6f);
    EXPECT_TRUE (std::isnan (zantor::Saturator::tanh (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
