// processBlock must never allocate or take a lock of ours. This binary replaces the
// global allocator and the mutex lock, and counts what a thread does while it is
// marked as the audio thread.

#include "processor/QVProcessor.h"
#include "../support/ParameterAccess.h"
#include "../support/RemoteClientFixture.h"
#include "../support/TestPlayHead.h"
#include "remote/RemoteValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// The flag is set only around the calls under test; being thread_local, it keeps allocations on
// other threads out of the count.
thread_local bool onAudioThread = false;
// This counter is reset before each measured call and read after it.
std::atomic<int> audioThreadAllocations { 0 };

// The mutexes the audio thread locked, in a fixed table: recording must not allocate.
std::array<std::atomic<const void*>, 4096> audioThreadLocks {};
// This counter keeps growing past the table's 4096 slots, so readers clamp it to the table size.
std::atomic<int> numAudioThreadLocks { 0 };

void* allocate (std::size_t size)
{
    if (onAudioThread)
        ++audioThreadAllocations;

    // malloc(0) may return null, which would look like failure, so a zero-byte request asks for
    // one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Replacing the global plain and array forms sends new expressions in this binary, including those
// inside JUCE and the processor, through allocate.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms must not throw, so bad_alloc is turned into a null return.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // A pointer with a constant initialiser needs no guard, which would lock in turn.
    static int (*realLock) (pthread_mutex_t*) = nullptr;
    // The real function is looked up on first use through RTLD_NEXT, which finds the next
    // definition after this one in lookup order.
    if (realLock == nullptr)
        realLock = reinterpret_cast<int (*) (pthread_mutex_t*)> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (onAudioThread)
        if (const int slot = numAudioThreadLocks.fetch_add (1); slot < (int) audioThreadLocks.size())
            audioThreadLocks[(size_t) slot].store (mutex);

    // The mutex is still locked normally; only its address has been recorded.
    return realLock (mutex);
}

// Memory from allocate comes from malloc, so every delete form hands it to free; frees are not
// counted.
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

    // Returns this block's count alone, since the counter is reset first; the flag brackets only
    // processBlock, so the play head's advance is not counted.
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

    // These are set through setRealValue, so each value is in its parameter's own units, not
    // normalised.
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
    // Room is reserved before counting starts, so the six events added each block fit without the
    // buffer growing.
    midi.ensureSize (1024);

    // Its count is discarded; only the 400 blocks below are summed.
    processCountingAllocations (buffer, midi); // the host is stopped for the first block
    playHead.playing = true;

    int allocations = 0;
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        // The channel cycles from 1 to 16, the key from 36 to 75 and the offset through block %
        // 256; block 300, for example, sends key 56 on channel 13 at sample 44.
        midi.addEvent (juce::MidiMessage::noteOn (1 + block % 16, 36 + block % 40, (juce::uint8) 100), block % blockSize);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 25, block % 128), 3);
        // (block / 50) * 16 % 128 steps every 50 blocks: 0, 16, and so on up to 112 at blocks 350
        // to 399.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 106, (block / 50) * 16 % 128), 5);
        // The value is 127 for 30 blocks, then 0 for 10, in each period of 40.
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 119, block % 40 < 30 ? 127 : 0), 7);
        // The value is 0 on every seventh block and 127 otherwise.
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 110, block % 7 == 0 ? 0 : 127), 9);
        midi.addEvent (juce::MidiMessage::controllerEvent (4, 121, 64), 11);
        // The transport is stopped for blocks 80 to 99 of each hundred.
        playHead.playing = block % 100 < 80; // the host stops and starts again
        if (block == 200)
            processor.triggerRequested = true;

        // Cutoff sweeps from 200 at block 0 to 4190 at block 399.
        set ("cutoff", 200.0f + (float) block * 10.0f);
        set ("lfoRate", 0.1f + (float) (block % 20));
        set ("swing", (float) (block % 50) / 100.0f);

        allocations += processCountingAllocations (buffer, midi);
        if (block % 10 == 9)
            processor.processBlockBypassed (buffer, midi);
    }

    EXPECT_EQ (allocations, 0);
    // The counter must reach 400, one note-on per block, so the counted blocks did reach note
    // handling.
    EXPECT_GE (processor.midiNoteCounter.load(), 400);
}

// This checks the counter itself: without it, a zero result above could also mean the replacement
// was never reached.
TEST (AllocationCounter, SeesAllocationsOnTheMarkedThread)
{
    audioThreadAllocations = 0;
    onAudioThread = true;
    auto text = std::make_unique<juce::String> ("counted");
    onAudioThread = false;
    EXPECT_GE (audioThreadAllocations.load(), 1);
}
} // namespace

namespace
{
using namespace zantor::remote;

/** The remote's traffic on the audio thread: the host's MIDI carrying the protocol,
    and a value queue that the hub's input path has filled. */
struct RemoteRealtimeSafety : RemoteClientFixture
{
    QVProcessor& processor = addInstance();

    struct Counts
    {
        int allocations = 0;
        // Copied out of the table after the call, so pushing onto this vector happens with the
        // flag off.
        std::vector<const void*> locks;
    };

    Counts process (juce::MidiBuffer& hostMidi)
    {
        audioThreadAllocations = 0;
        numAudioThreadLocks = 0;
        onAudioThread = true;
        processor.processBlock (buffer, hostMidi);
        onAudioThread = false;

        Counts counts { audioThreadAllocations.load(), {} };
        // Clamped to the table size, because the counter keeps growing past it.
        for (int i = 0; i < juce::jmin (numAudioThreadLocks.load(), (int) audioThreadLocks.size()); ++i)
            counts.locks.push_back (audioThreadLocks[(size_t) i].load());
        return counts;
    }

    /** Locks inside our own objects: the processor past its JUCE base, its remote client and the hub.
        JUCE's own parameter and listener locks are not ours. */
    std::vector<const void*> oursAmong (const std::vector<const void*>& locks) const
    {
        // from skips the start of an object: for the processor it skips the juce::AudioProcessor
        // part, so only addresses after the base count as ours.
        const auto inside = [] (const void* p, const void* object, size_t size, size_t from = 0)
        {
            const auto* begin = static_cast<const char*> (object);
            return p >= begin + from && p < begin + size;
        };

        std::vector<const void*> ours;
        for (const auto* lock : locks)
            if (inside (lock, &processor, sizeof (QVProcessor), sizeof (juce::AudioProcessor))
                || inside (lock, processor.getRemoteClient(), sizeof (QVRemoteClient))
                || inside (lock, hub.get(), sizeof (Hub)))
                ours.push_back (lock);
        return ours;
    }
};

TEST_F (RemoteRealtimeSafety, RemoteTrafficNeitherAllocatesNorLocks)
{
    const int id = idOf (processor);
    const int cutoff = indexOf (processor, "cutoff");

    juce::MidiBuffer hostMidi;
    // 1 << 20 bytes are reserved up front for the many transactions added below.
    hostMidi.ensureSize (1 << 20);
    addRemoteMessage (hostMidi, { RemoteMessageIndex::SelectInstance, id });
    addRemoteMessage (hostMidi, { RemoteMessageIndex::RequestFullSync, token });
    auto counts = process (hostMidi);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_TRUE (oursAmong (counts.locks).empty());
    // The test waits until the hub reports this id as selected before sending transactions
    // addressed to it.
    ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == id; }));

    // Every kind of item the host's MIDI can carry, in one block.
    const auto current = processor.buildRemoteSnapshot();
    // The current snapshot's values, with cutoff changed to 1234, so the snapshot block differs
    // from the present state.
    std::vector<int> values (current.values.begin(), current.values.begin() + current.count);
    values[(size_t) cutoff] = 1234;

    RemoteItems items { { cutoff, 9000 }, { RemoteMessageIndex::RestartSequencer, 3 }, { RemoteMessageIndex::SetPage, 1 },
                        { RemoteMessageIndex::SetChainMode, 1 }, { RemoteMessageIndex::SetRun, 1 },
                        { RemoteMessageIndex::StartStop, 1 }, { RemoteMessageIndex::CopyPageAToB, 4 } };
    hostMidi.clear();
    for (const auto& item : items)
        addRemoteTransaction (hostMidi, id, hub->getHubId(), token, { item });
    for (const auto& block : { makeSnapshotBlock (6, values, "Remote Kick", current.flags),
                               makeNameClaimBlock (7, "Deep Kick", processor.remoteStateFingerprint()) })
        for (const auto& part : splitIntoTransactions (block))
            addRemoteTransaction (hostMidi, id, hub->getHubId(), token, part);
    addRemoteMessage (hostMidi, { RemoteMessageIndex::RequestName, id });
    addRemoteMessage (hostMidi, { RemoteMessageIndex::RequestAnnounce, 0 });

    counts = process (hostMidi);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_TRUE (oursAmong (counts.locks).empty()) << oursAmong (counts.locks).size();
    // After the block, cutoff reads back as the 9000 from its single item.
    EXPECT_EQ (parameterToRemoteValue (*processor.getParameters()[cutoff]), 9000);

    // The hub's input path fills the queue; one block drains it.
    for (int i = 0; i < 600; ++i)
        tablet.sendTransaction (id, hub->getHubId(), token, { { cutoff, i } });
    // These 600 values travel through the hub's input path instead of the host's MIDI; the wait
    // ensures all were delivered before the block runs.
    midi->waitUntilDelivered();

    hostMidi.clear();
    counts = process (hostMidi);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_TRUE (oursAmong (counts.locks).empty());
    // Each value equals its send index, so reading capacity - 2 means the items up to that index
    // were applied in one block and none after it.
    EXPECT_EQ (parameterToRemoteValue (*processor.getParameters()[cutoff]), RemoteValueQueue::capacity - 2);
}
} // namespace

namespace
{
TEST_F (RemoteRealtimeSafety, LockCounterSeesOurLocksOnTheMarkedThread)
{
    numAudioThreadLocks = 0;
    onAudioThread = true;
    // These calls take locks inside our objects on the marked thread, so the filter must find
    // exactly two of them.
    hub->queueNameUpdate (idOf (processor));
    processor.getCurrentPresetName();
    onAudioThread = false;

    std::vector<const void*> locks;
    for (int i = 0; i < numAudioThreadLocks.load(); ++i)
        locks.push_back (audioThreadLocks[(size_t) i].load());
    EXPECT_EQ (oursAmong (locks).size(), 2u);
}
} // namespace
