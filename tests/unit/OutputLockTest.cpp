/*
 * Checks that OutputLock names its lock from a hash of the identifier, and that a held lock keeps
 * a second process out until it is released. Helpers from the support header run that second
 * process, hold the lock from outside, and remove the lock's file afterwards.
 */
#include "remote/OutputLock.h"
#include "../support/OutputLockProcesses.h"

#include <gtest/gtest.h>

namespace
{
using zantor::remote::OutputLock;

TEST (OutputLock, NameIsTheHexadecimalOfTheIdentifiersHash)
{
    const auto identifier = juce::String::fromUTF8 ("hw:1,0 \xc3\xa9");
    // Rebuilds the expected hash by hand, with h = h * 101 + code for each character. The two
    // escaped bytes count as one step of 0xE9, so the hash runs over characters, not UTF-8 bytes.
    // For "A" this gives 0 * 101 + 65 = 0x41, and for an empty identifier h stays 0.
    std::uint64_t h = 0;
    for (auto c : { 'h', 'w', ':', '1', ',', '0', ' ' })
        h = h * 101 + (std::uint64_t) c;
    h = h * 101 + 0xE9;

    char hex[32];
    std::snprintf (hex, sizeof (hex), "%llx", (unsigned long long) h);
    EXPECT_EQ (OutputLock::makeName (identifier), "ZR16-midi-record-" + juce::String (hex));
    EXPECT_EQ (OutputLock::makeName ("A"), "ZR16-midi-record-41");
    EXPECT_EQ (OutputLock::makeName ({}), "ZR16-midi-record-0");
}

TEST (OutputLock, IsEnteredWithoutWaitingAndExcludesOtherProcesses)
{
    // The process id in the name keeps concurrent test runs from sharing one lock.
    const auto identifier = "zantor-test-lock-" + juce::String ((int) ::getpid());

    {
        OutputLock lock (identifier);
        ASSERT_TRUE (lock.tryEnter());
        EXPECT_TRUE (lock.isHeld());
        EXPECT_FALSE (zantor::test::otherProcessCanEnterOutputLock (identifier));
        lock.exit();
        EXPECT_FALSE (lock.isHeld());
        EXPECT_TRUE (zantor::test::otherProcessCanEnterOutputLock (identifier));
    }

    zantor::test::OutputLockHolder holder (identifier);
    ASSERT_TRUE (holder.isHolding());
    OutputLock lock (identifier);
    EXPECT_FALSE (lock.tryEnter());
    EXPECT_FALSE (lock.isHeld());

    holder.release();
    EXPECT_TRUE (lock.tryEnter());
    // Clears the lock's file so a later run starts without it.
    zantor::test::removeOutputLockFile (identifier);
}
} // namespace
