#pragma once

#include "HubFixture.h"
#include "MessagePump.h"
#include "RemoteBlocks.h"

#include "processor/QVProcessor.h"
#include "remote/QVRemoteClient.h"
#include "remote/RemoteMessageIndex.h"

namespace zantor::remote
{

/** Plug-in instances on the loopback hub of HubFixture, with the simulated tablet
    connected, the token set and the test's clock. */
struct RemoteClientFixture : HubFixture
{
    std::vector<std::unique_ptr<QVProcessor>> instances;
    int token = 77;
    juce::AudioBuffer<float> buffer { 2, 64 };

    RemoteClientFixture()
    {
        // Heard, so that the hub opens the tablet's output; instances come later.
        startHub();
        chooseTablet();
        tablet.requestAnnouncement();
        waitUntil ([&] { return midi->countOpen (PortDirection::output, tabletOut.identifier) == 1; });
        tablet.setToken (token);
        waitUntil ([&] { return hub->getToken() == token; });
    }

    ~RemoteClientFixture() override { instances.clear(); }

    QVProcessor& addInstance()
    {
        auto processor = std::make_unique<QVProcessor>();
        auto time = clock;
        processor->connectRemoteHub (std::shared_ptr<Hub> (hub.get(), [] (Hub*) {}), [time] { return time->load(); });
        processor->prepareToPlay (48000.0, buffer.getNumSamples());
        instances.push_back (std::move (processor));
        return *instances.back();
    }

    static int idOf (QVProcessor& p) { return p.getRemoteClient()->getInstanceId(); }

    static int indexOf (QVProcessor& p, const juce::String& id)
    {
        const auto& all = p.getParameters();
        for (int i = 0; i < all.size(); ++i)
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]); withId != nullptr && withId->paramID == id)
                return i;
        return -1;
    }

    /** Selects the instance and waits until the hub has told it. */
    void select (QVProcessor& p)
    {
        tablet.select (idOf (p));
        ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == idOf (p); }));
    }

    /** Selects it and lets the quiet period pass, up to its first full batch. */
    void selectAndSync (QVProcessor& p)
    {
        select (p);
        advance (QVRemoteClient::selectionQuietPeriod);
        ASSERT_TRUE (waitForBatch (p, [] (const RemoteItems& b) { return contains (b, RemoteMessageIndex::ParameterCount); }));
    }

    /** Items as transactions from the tablet to the instance; returns once the hub has taken them. */
    void send (QVProcessor& p, const RemoteItems& items)
    {
        for (const auto& part : splitIntoTransactions (items))
            tablet.sendTransaction (idOf (p), hub->getHubId(), token, part);
        midi->waitUntilDelivered();
    }

    void render (QVProcessor& p, juce::MidiBuffer midi = {}) { p.processBlock (buffer, midi); }

    static bool contains (const RemoteItems& batch, int index, int value = -1)
    {
        return std::any_of (batch.begin(), batch.end(), [&] (const RemoteMessage& m) { return m.index == index && (value < 0 || m.value == value); });
    }

    /** The instance's batches received so far, each from 512 to 514. */
    std::vector<RemoteItems> batchesOf (QVProcessor& p) const
    {
        std::vector<RemoteItems> batches;
        const int id = idOf (p);
        bool open = false;
        for (const auto& r : tablet.getReceived())
        {
            if (r.message.index == RemoteMessageIndex::BatchBegin && r.message.value == id)
            {
                batches.emplace_back();
                open = true;
            }
            if (open)
                batches.back().push_back (r.message);
            if (r.message.index == RemoteMessageIndex::BatchEnd)
                open = false;
        }
        if (open)
            batches.pop_back();
        return batches;
    }

    bool waitForBatch (QVProcessor& p, const std::function<bool (const RemoteItems&)>& condition) const
    {
        return waitUntil ([&]
        {
            const auto batches = batchesOf (p);
            return std::any_of (batches.begin(), batches.end(), condition);
        });
    }

    /** Runs the message loop until the condition holds. */
    static bool pumpUntil (const std::function<bool()>& condition)
    {
        return waitUntil ([&] { pumpMessages (2); return condition(); });
    }

    /** Name round trips through the hub: afterwards it has had several passes. */
    void roundTrips (QVProcessor& p, int count = 3)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto before = tablet.valuesOf (RemoteMessageIndex::NameEnd).size();
            tablet.requestName (idOf (p));
            ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (RemoteMessageIndex::NameEnd).size() > before; }));
        }
    }
};

} // namespace zantor::remote
