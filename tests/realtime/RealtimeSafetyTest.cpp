// processBlock must never allocate. This binary replaces the global allocator and
// counts every allocation made on a thread while it is marked as the audio thread.

#include "processor/QVProcessor.h"
#include "../support/ParameterAccess.h"
#include "../support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool onAudioThread = false;
std::atomic<int> audioThreadAllocations { 0 };

void* allocate (std::size_t size)
{
    if (onAudioThread)
        ++audioThreadAllocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
struct RealtimeSafety : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    TestPlayHead playHead;

    void set (const juce::String& id, float value) { setRealValue (processor, id, value); }

    int processCountingAllocations (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        audioThreadAllocations = 0;
        onAudioThread = true;
        processor.processBlock (buffer, midi);
        onAudioThread = false;
        playHead.advance (buffer.getNumSamples());
        return audioThreadAllocations.load();
    }
};

TEST_F (RealtimeSafety, ProcessBlockNeverAllocates)
{
    constexpr int blockSize = 256;
    playHead.sampleRate = 48000.0;
    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (0, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    const std::pair<const char*, float> busyPatch[] = {
        { "vco1Wave", 0.0f }, { "vco2Wave", 2.0f }, { "fmAmount", 0.4f }, { "hardSync", 1.0f },
        { "noiseLevel", 0.3f }, { "clickLevel", 0.5f }, { "resonance", 0.95f }, { "preDrive", 4.0f },
        { "postDrive", 3.0f }, { "lfoDest", 1.0f }, { "lfoAmt", 0.8f }, { "lfoWave", 3.0f },
        { "lfoSync", 1.0f }, { "modADest", 13.0f }, { "modBDest", 20.0f }, { "noiseVcfMod", 0.3f },
    };
    for (auto [id, value] : busyPatch)
        set (id, value);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    processCountingAllocations (buffer, midi); // the host is stopped for the first block
    playHead.playing = true;

    int allocations = 0;
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1 + block % 16, 36 + block % 40, (juce::uint8) 100), block % blockSize);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 25, block % 128), 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 106, (block / 50) * 16 % 128), 5);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 119, block % 40 < 30 ? 127 : 0), 7);
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 110, block % 7 == 0 ? 0 : 127), 9);
        midi.addEvent (juce::MidiMessage::controllerEvent (4, 121, 64), 11);
        playHead.playing = block % 100 < 80; // the host stops and starts again
        if (block == 200)
            processor.triggerRequested = true;

        set ("cutoff", 200.0f + (float) block * 10.0f);
        set ("lfoRate", 0.1f + (float) (block % 20));
        set ("swing", (float) (block % 50) / 100.0f);

        allocations += processCountingAllocations (buffer, midi);
        if (block % 10 == 9)
            processor.processBlockBypassed (buffer, midi);
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GE (processor.midiNoteCounter.load(), 400);
}

TEST (AllocationCounter, SeesAllocationsOnTheMarkedThread)
{
    audioThreadAllocations = 0;
    onAudioThread = true;
    auto text = std::make_unique<juce::String> ("counted");
    onAudioThread = false;
    EXPECT_GE (audioThreadAllocations.load(), 1);
}
} // namespace
