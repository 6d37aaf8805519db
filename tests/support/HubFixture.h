#pragma once

#include "RemoteSimulator.h"

#include "remote/Hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace zantor::remote
{

/** A plug-in instance as the hub sees it, recording what the hub asks of it. */
class FakeClient : public Hub::Client
{
public:
    explicit FakeClient (int preferredId, juce::String trackName = "Track") : preferred (preferredId), name (std::move (trackName)) {}

    // A test that stops early must not leave the hub calling a client that is gone.
    ~FakeClient() override
    {
        if (registeredWith != nullptr)
            registeredWith->unregisterClient (*this);
    }

    int preferredInstanceId() override { return preferred; }
    juce::String displayName() override { return name; }

    void handleRemoteValue (int index, int value) override
    {
        const std::lock_guard<std::mutex> held (lock);
        values.push_back ({ index, value });
    }

    void sync (bool full, int token) override
    {
        (full ? fullSyncs : incrementalSyncs).fetch_add (1);
        lastToken.store (token);
        if (onSync)
            onSync (full, token);
    }

    void setSelected (bool isSelected) override { selected.store (isSelected); }

    std::vector<RemoteMessage> getValues() const
    {
        const std::lock_guard<std::mutex> held (lock);
        return values;
    }

    const int preferred;
    const juce::String name;
    std::atomic<int> fullSyncs { 0 }, incrementalSyncs { 0 }, lastToken { -1 };
    std::atomic<bool> selected { false };
    std::function<void (bool, int)> onSync;  // runs on the hub thread
    Hub* registeredWith = nullptr;

private:
    mutable std::mutex lock;
    std::vector<RemoteMessage> values;
};

/** A hub over a loopback MIDI system with one tablet port pair, a clock the test
    moves, and a simulated tablet on the pair. */
struct HubFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<LoopbackMidi> midi = LoopbackMidi::create();
    std::shared_ptr<std::atomic<double>> clock = std::make_shared<std::atomic<double>> (100000.0);
    juce::File portsFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hub/remote-ports.xml");
    std::unique_ptr<Hub> hub;
    RemoteSimulator tablet { midi };
    int barriers = 0;

    const PortInfo tabletIn { "Tablet In", "in:tablet", "{c1}", true };
    const PortInfo tabletOut { "Tablet Out", "out:tablet", "{c1}", true };
    const PortChoice tabletChoice { "Tablet In", "in:tablet", "Tablet Out", "out:tablet" };

    HubFixture()
    {
        portsFile.getParentDirectory().deleteRecursively();
        midi->addPort (PortDirection::input, tabletIn);
        midi->addPort (PortDirection::output, tabletOut);
        tablet.useInput (tabletIn.identifier);
    }

    ~HubFixture() override
    {
        hub.reset();
        portsFile.getParentDirectory().deleteRecursively();
    }

    Hub::Environment environment()
    {
        auto system = midi;
        auto time = clock;
        return { [system] { return system->createBackend(); }, [time] { return time->load(); }, portsFile };
    }

    void startHub()
    {
        hub = std::make_unique<Hub> (environment());
        hub->start();
    }

    int add (FakeClient& client)
    {
        client.registeredWith = hub.get();
        return hub->registerClient (client);
    }

    void advance (double ms) { clock->store (clock->load() + ms); }

    /** Returns once the port worker has finished a whole rescan begun after this call. */
    void waitForRescan()
    {
        for (int i = 0; i < 2; ++i)
        {
            const auto marker = "barrier:" + juce::String (++barriers);
            midi->addPort (PortDirection::output, { marker, marker, "", false });
            hub->requestRescan();
            ASSERT_TRUE (waitUntil ([&]
            {
                const auto outputs = hub->getPortState().outputs;
                return std::any_of (outputs.begin(), outputs.end(), [&] (const PortInfo& p) { return p.identifier == marker; });
            }));
            midi->removePort (PortDirection::output, marker);
        }
    }

    /** Chooses the tablet pair and waits until its input is open. */
    void chooseTablet()
    {
        hub->setPreferredPorts (tabletChoice);
        ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));
    }

    /** Lets the tablet be heard so that the hub opens its output and announces. */
    void connectTablet()
    {
        chooseTablet();
        tablet.requestAnnouncement();
        ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::output, tabletOut.identifier) == 1; }));
        ASSERT_TRUE (tablet.waitForIndex (516));
    }
};

} // namespace zantor::remote
