/*
 * Checks that, where no /dev/snd/seq exists, creating the native MIDI backend returns null on two
 * successive calls.
 */
#include "remote/NativeMidiBackend.h"

#include <gtest/gtest.h>

namespace
{
TEST (AlsaMidiBackend, CreationFailsCleanlyAndRepeatablyWithoutASequencer)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a sequencer";

    EXPECT_EQ (zantor::remote::createNativeMidiBackend(), nullptr);
    EXPECT_EQ (zantor::remote::createNativeMidiBackend(), nullptr);
}
} // namespace
