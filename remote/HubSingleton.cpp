#include "remote/Hub.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace zantor::remote
{

namespace
{
juce::CriticalSection hubSingletonLock;
std::weak_ptr<Hub> hubSingleton;

/** Hubs whose destruction waits on the message thread. If JUCE shuts down first (the
    host unloading the plug-in), they are destroyed here, at once, so that no thread of
    theirs and no posted call outlives the plug-in's code. */
class PendingHubDestructions final : private juce::DeletedAtShutdown
{
public:
    static void add (Hub* hub)
    {
        const juce::ScopedLock sl (hubSingletonLock);
        if (instance == nullptr)
            instance = new PendingHubDestructions();
        instance->hubs.push_back (hub);
    }

    /** Destroys the hub unless it has already gone. */
    static void destroy (Hub* hub)
    {
        {
            const juce::ScopedLock sl (hubSingletonLock);
            if (instance == nullptr)
                return;

            auto& hubs = instance->hubs;
            const auto it = std::find (hubs.begin(), hubs.end(), hub);
            if (it == hubs.end())
                return;
            hubs.erase (it);
        }
        delete hub;
    }

private:
    static inline PendingHubDestructions* instance = nullptr;
    std::vector<Hub*> hubs;

    ~PendingHubDestructions() override
    {
        std::vector<Hub*> remaining;
        {
            const juce::ScopedLock sl (hubSingletonLock);
            remaining.swap (hubs);
            instance = nullptr;
        }

        for (auto* hub : remaining)
            delete hub;
    }
};

void destroyHubOnMessageThread (Hub* hub)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        delete hub;
        return;
    }

    PendingHubDestructions::add (hub);
    if (! juce::MessageManager::callAsync ([hub] { PendingHubDestructions::destroy (hub); }))
        PendingHubDestructions::destroy (hub);
}
} // namespace

std::shared_ptr<Hub> getHub()
{
    const juce::ScopedLock sl (hubSingletonLock);

    if (auto hub = hubSingleton.lock())
        return hub;

    std::shared_ptr<Hub> hub (new Hub (Hub::Environment::system()), destroyHubOnMessageThread);
    hubSingleton = hub;

    if (juce::MessageManager::existsAndIsCurrentThread())
        hub->start();
    else
        juce::MessageManager::callAsync ([weak = std::weak_ptr<Hub> (hub)]
                                         {
                                             if (auto alive = weak.lock())
                                                 alive->start();
                                         });
    return hub;
}

} // namespace zantor::remote
