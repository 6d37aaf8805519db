#include "remote/NativeMidiBackend.h"

#include <gtest/gtest.h>

namespace
{
TEST (AlsaMidiBackend, CreationFailsCleanlyWithoutASequencerAndOtherwiseHidesOurOwnPorts)
{
    auto backend = zantor::remote::createNativeMidiBackend();

    if (! juce::File ("/dev/snd/seq").exists())
    {
        EXPECT_EQ (backend, nullptr);
        EXPECT_EQ (zantor::remote::createNativeMidiBackend(), nullptr);
        return;
    }

    ASSERT_NE (backend, nullptr);
    auto second = zantor::remote::createNativeMidiBackend();
    ASSERT_NE (second, nullptr);

    const auto lists = second->listPorts();
    for (const auto* list : { &lists.inputs, &lists.outputs })
        for (const auto& port : *list)
            EXPECT_FALSE (port.identifier.contains ("ZANTOR-16")) << port.identifier;
}
} // namespace
