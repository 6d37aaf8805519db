#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its dispatch loop. With modal loops off JUCE offers no public way
// to run the loop for a while, which is what a host's idle time does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Runs this (the message) thread's JUCE message loop for the given time. */
inline void pumpMessages (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
