// libFuzzer target for host state restores. Built with -DZANTOR_BUILD_FUZZERS=ON and
// clang; run for example as
//     zantor_state_fuzz -dict=tests/fuzz/state.dict -max_total_time=600 corpus/
// An input whose first byte is odd is taken as state text and framed as a chunk, so
// the fuzzer reaches the loader without first having to learn the frame.

#include "processor/QVProcessor.h"
#include "processor/StateChunk.h"

#include <cstdint>
#include <limits>

// The entry point libFuzzer calls; no header of libFuzzer declares it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace
{
QVProcessor& getProcessor()
{
    // Kept for the whole run and never destroyed: libFuzzer ends the process itself.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new QVProcessor();
    juce::ignoreUnused (juceInitialiser);
    return *processor;
}

juce::MemoryBlock frame (const std::uint8_t* text, size_t size)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() / 2)
        return 0;

    auto& processor = getProcessor();
    const auto chunk = (data[0] & 1) != 0 ? frame (data + 1, size - 1) : juce::MemoryBlock (data, size);

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // Whatever was accepted must leave a state that saves and reads back.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    if (zantor::readStateChunk (saved.getData(), (int) saved.getSize()) == nullptr)
        __builtin_trap();

    for (auto* parameter : processor.getParameters())
        if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
            __builtin_trap();

    return 0;
}
