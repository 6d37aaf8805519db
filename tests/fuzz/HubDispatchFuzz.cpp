// libFuzzer target for the hub's handling of what arrives on MIDI inputs: control-change
// streams from the accepted input and from another one, with two registered instances,
// while the hub thread applies selections and tokens as it does in the plug-in.
// Built with -DZANTOR_BUILD_FUZZERS=ON and clang; run for example as
//     zantor_hub_fuzz -dict=tests/fuzz/remote.dict -max_total_time=600 corpus/ tests/fuzz/remote-seeds/
// Each step of the input is two bytes (op, data). When bit 2 of op is clear, op's low two
// bits pick controller 16..19 and data is its value. When it is set, bits 3-4 pick: 0
// another controller (op >> 5), 1 the clock moving on by data x 100 ms, 2 a switch to
// channel (data & 15) + 1, 3 a switch between the accepted input and the other one.

#include "remote/Hub.h"
#include "remote/RemoteMessageIndex.h"
#include "../support/LoopbackMidi.h"

#include <cstdint>

// The entry point libFuzzer calls; no header of libFuzzer declares it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace
{
using namespace zantor::remote;

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

struct CheckingClient final : Hub::Client
{
    explicit CheckingClient (int preferredId) : preferred (preferredId) {}

    int preferredInstanceId() override { return preferred; }
    juce::String displayName() override { return "Fuzz"; }

    void handleRemoteValue (int index, int value) override
    {
        // Only the payload of a transaction for the selected instance arrives here.
        const auto role = getRemoteMessageRole (index);
        check (role == RemoteMessageRole::control || role == RemoteMessageRole::snapshotItem
               || role == RemoteMessageRole::nameClaimItem);
        check (value >= 0 && value <= MaxInstanceId);
    }

    void sync (bool, int) override {}
    void setSelected (bool) override {}

    const int preferred;
};

struct Setup
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<LoopbackMidi> midi = LoopbackMidi::create();
    std::shared_ptr<std::atomic<double>> clock = std::make_shared<std::atomic<double>> (100000.0);
    juce::TemporaryFile portsFile { ".xml" };
    std::unique_ptr<Hub> hub;
    std::unique_ptr<CheckingClient> first, second;

    Setup()
    {
        midi->addPort (PortDirection::input, { "Tablet In", "in:tablet", "", true });
        midi->addPort (PortDirection::output, { "Tablet Out", "out:tablet", "", true });

        auto system = midi;
        auto time = clock;
        hub = std::make_unique<Hub> (Hub::Environment { [system] { return system->createBackend(); },
                                                        [time] { return time->load(); }, portsFile.getFile() });
        hub->start();
        hub->setPreferredPorts ({ "Tablet In", "in:tablet", "Tablet Out", "out:tablet" });
        while (hub->getPortState().match != PortMatch::Matched)
            juce::Thread::sleep (1);

        first = std::make_unique<CheckingClient> (5);
        second = std::make_unique<CheckingClient> (9);
        hub->registerClient (*first);
        hub->registerClient (*second);
    }

    ~Setup()
    {
        hub->unregisterClient (*first);
        hub->unregisterClient (*second);
        hub.reset();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Setup setup;

    const Hub::Source sources[] = { { "Tablet In", "in:tablet" }, { "Other In", "in:other" } };
    int source = 0;
    int channel = 1;

    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const int op = data[i];
        const int value = data[i + 1];
        int controller = 16 + (op & 3);

        if ((op & 4) != 0)
        {
            switch ((op >> 3) & 3)
            {
                case 0:  controller = op >> 5; break;
                case 1:  setup.clock->store (setup.clock->load() + value * 100.0); continue;
                case 2:  channel = (value & 15) + 1; continue;
                default: source = 1 - source; continue;
            }
        }

        setup.hub->handleControlChange (sources[source], channel, controller, value);
    }

    return 0;
}
