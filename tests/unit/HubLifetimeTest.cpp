#include "../support/RemoteThreads.h"
#include "../support/RemoteSimulator.h"

#include "remote/Hub.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace zantor::remote;

TEST (HubLifetime, OneHubIsSharedAndEndsWithItsLastOwner)
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto first = getHub();
    auto second = getHub();
    EXPECT_EQ (first, second);
    ASSERT_TRUE (waitUntil ([] { return countRemoteThreads() == 2; }));

    const int oldId = first->getHubId();
    first.reset();
    second.reset();  // on the message thread: gone at once
    EXPECT_EQ (countRemoteThreads(), 0);

    auto next = getHub();
    EXPECT_NE (next->getHubId(), 0);
    EXPECT_GE (oldId, 1);
}

TEST (HubLifetime, DestructionWaitingForTheMessageThreadHappensAtShutdown)
{
    {
        juce::ScopedJuceInitialiser_GUI juce;

        // Made and let go off the message thread, whose messages never run here.
        std::thread ([] { auto hub = getHub(); }).join();
        ASSERT_TRUE (waitUntil ([] { return countRemoteThreads() == 1; }));
    }

    EXPECT_EQ (countRemoteThreads(), 0);
}
} // namespace
