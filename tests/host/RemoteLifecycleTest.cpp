// Instances coming and going in one host process while the shared remote hub runs.

#include "HostedPlugin.h"
#include "../support/LoadedModule.h"
#include "../support/RemoteThreads.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstcomponent.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

namespace
{
bool waitUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && ! condition(); ++i)
        juce::Thread::sleep (5);
    return condition();
}

TEST (RemoteLifecycle, InstancesComeAndGoWithoutLeavingThreads)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle (ZANTOR_BUILT_BUNDLE);

    for (int round = 0; round < 12; ++round)
    {
        std::vector<HostedPlugin> plugins;
        for (int i = 0; i < 3; ++i)
        {
            plugins.push_back (HostedPlugin::load (bundle, 48000.0, 512));
            ASSERT_TRUE (plugins.back()) << plugins.back().error;
        }

        // One hub for all of them: its two threads, once it has started.
        ASSERT_TRUE (waitUntil ([] { return countRemoteThreads() == 2; })) << countRemoteThreads();

        // Let them go in another order each round, some at once after their creation.
        const int firstGone = round % 3;
        plugins[(size_t) firstGone].instance.reset();
        if (round % 2 == 0)
            plugins.push_back (HostedPlugin::load (bundle, 48000.0, 512));
        plugins.clear();

        if (round % 4 == 3)
            ASSERT_TRUE (waitUntil ([] { return countRemoteThreads() == 0; })) << countRemoteThreads();
    }

    EXPECT_TRUE (waitUntil ([] { return countRemoteThreads() == 0; })) << countRemoteThreads();
}
// The host lets the last instance go on a thread of its own and unloads the module at
// once: the hub's destruction, left for the plug-in's message thread, must not outlive
// the module's exit.
TEST (RemoteLifecycle, ModuleExitLeavesNoThreadBehind)
{
    using namespace Steinberg;

    for (int round = 0; round < 5; ++round)
    {
        {
            LoadedModule module (juce::File (ZANTOR_BUILT_BUNDLE));
            ASSERT_NE (module.handle, nullptr) << dlerror();
            auto* factory = module.factory();
            ASSERT_NE (factory, nullptr);

            PClassInfo info;
            ASSERT_EQ (factory->getClassInfo (0, &info), kResultOk);
            ASSERT_STREQ (info.category, "Audio Module Class");

            FUnknown* component = nullptr;
            ASSERT_EQ (factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)), kResultOk);
            ASSERT_TRUE (waitUntil ([] { return countRemoteThreads() >= 1; }));

            component->release();
            factory->release();
        }

        // Had a thread of ours survived, it would now run on unmapped code.
        juce::Thread::sleep (100);
        EXPECT_EQ (countRemoteThreads(), 0);
    }
}
} // namespace
