// The remote end to end on a real sequencer: a plug-in instance made as a host makes it,
// with the process's own hub on the ALSA backend, and the simulated tablet on a client
// of its own, chosen in the port file.

#include "SequencerTablet.h"

#include "../support/RemoteClientFixture.h"

#include "processor/QVProcessor.h"
#include "remote/RemotePortsFile.h"
#include "remote/RemoteValues.h"

namespace
{
using namespace zantor::remote;

struct AlsaHub : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<SequencerTablet> link = std::make_shared<SequencerTablet> ("ZR Tablet", "ZR Tablet MIDI");
    RemoteSimulator tablet { link };
    std::unique_ptr<QVProcessor> instance;
    juce::AudioBuffer<float> buffer { 2, 64 };

    ~AlsaHub() override { instance.reset(); }

    /** Asks for the announcement once a second, as the tablet does until it is answered,
        until one names the instance. */
    bool hearsAnnouncementOf (int instanceId, int hubId)
    {
        double lastRequest = 0.0;
        return eventually ([&]
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (now - lastRequest >= 1000.0)
            {
                tablet.requestAnnouncement();
                lastRequest = now;
            }

            const auto announced = tablet.lastAnnouncement();
            return std::any_of (announced.begin(), announced.end(), [&] (const RemoteSimulator::Announced& a)
                                { return a.instanceId == instanceId && a.hubId == hubId; });
        });
    }

    /** Renders blocks until the parameter holds the remote value. */
    bool renderUntilRemoteValue (int index, int value)
    {
        auto& parameter = *instance->getParameters()[index];
        return eventually ([&]
        {
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);
            return normalisedToRemoteValue (parameter.getValue()) == value;
        });
    }

    /** Selects the instance with a new token, then edits one of its parameters from the
        tablet; true once the edit has reached the parameter. */
    bool selectsAndEdits (Hub& hub, int instanceId, int token, int index, int value)
    {
        tablet.setToken (token);
        tablet.select (instanceId);

        if (! eventually ([&] { return hub.getSelectedInstanceId() == instanceId && hub.getToken() == token; }))
            return false;

        tablet.sendTransaction (instanceId, hub.getHubId(), token, { { index, value } });
        return renderUntilRemoteValue (index, value);
    }

    bool tabletHolds (int index, int value)
    {
        return eventually ([&]
        {
            const auto values = tablet.valuesOf (index);
            return ! values.empty() && values.back() == value;
        });
    }
};

TEST_F (AlsaHub, TabletChosenInThePortFileIsHeardAnsweredAndFoundAgainAtANewClientNumber)
{
    const juce::String name = "ZR Tablet MIDI", identifier = "alsa-seq:ZR Tablet/ZR Tablet MIDI";
    ASSERT_TRUE (writeRemotePortsFile (getRemotePortsFile(), { name, identifier, name, identifier }));

    // The instance starts the process's hub, which reads the choice from the file.
    instance = std::make_unique<QVProcessor>();
    instance->prepareToPlay (48000.0, buffer.getNumSamples());
    const auto hub = getHub();
    ASSERT_TRUE (eventually ([&] { return hub->getPortState().match == PortMatch::Matched; }));

    const int id = RemoteClientFixture::idOf (*instance), hubId = hub->getHubId();
    const int cutoff = RemoteClientFixture::indexOf (*instance, "cutoff");
    const int volume = RemoteClientFixture::indexOf (*instance, "volume");
    ASSERT_TRUE (hearsAnnouncementOf (id, hubId));

    // Selected with a token: the tablet's edit reaches the parameter, and a change on the
    // host's side reaches the tablet.
    ASSERT_TRUE (selectsAndEdits (*hub, id, 41, cutoff, 12000));

    auto& volumeParameter = *instance->getParameters()[volume];
    const float hostVolume = volumeParameter.getValue() < 0.5f ? 0.8f : 0.2f;
    volumeParameter.setValueNotifyingHost (hostVolume);
    ASSERT_TRUE (tabletHolds (1024 + volume, normalisedToRemoteValue (hostVolume)));

    // The tablet lets the instance go; once an announcement has come back, the hub has
    // nothing more to send until it hears the tablet again. Then the tablet restarts: its
    // client leaves, another program takes the number it had, and it comes back at a new
    // one under the same identifier.
    tablet.select (0);
    ASSERT_TRUE (eventually ([&] { return hub->getSelectedInstanceId() == 0; }));
    tablet.clearReceived();
    ASSERT_TRUE (hearsAnnouncementOf (id, hubId));

    const int oldClient = link->getClientId();
    link->leave();
    SequencerClient otherProgram ("ZR Other Program");
    ASSERT_GE (otherProgram.createPort ("In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE), 0);
    link->join();
    ASSERT_NE (link->getClientId(), oldClient);

    tablet.clearReceived();
    ASSERT_TRUE (hearsAnnouncementOf (id, hubId));
    ASSERT_TRUE (selectsAndEdits (*hub, id, 42, cutoff, 3000));
    EXPECT_EQ (hub->getPortState().match, PortMatch::Matched);

    // Nothing meant for the tablet went to the program at its old number.
    ASSERT_TRUE (otherProgram.waitUntilRead (0));
    EXPECT_TRUE (controllersOf (otherProgram.getReceived()).empty());
}
} // namespace
