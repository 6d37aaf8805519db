// The module's class factory as a VST3 host reads it, straight through the SDK's interfaces.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>
#pragma GCC diagnostic pop

#include <juce_core/juce_core.h>

#include "../support/LoadedModule.h"

#include <gtest/gtest.h>

namespace
{
using namespace Steinberg;

TEST (Factory, ListsTheProcessorAndItsControllerWithTheCompiledSdkVersion)
{
    LoadedModule module (juce::File (ZANTOR_BUILT_BUNDLE));
    // Both the handle and the entered flag must be set before the factory is used; when the handle
    // is null, dlerror gives the loader's reason.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);

    auto* factory = module.factory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "VESTRABOL DSP");

    IPluginFactory2* factory2 = nullptr;
    // The per-class version, SDK version and subcategories come only through PClassInfo2, so the
    // factory must also answer for IPluginFactory2; queryInterface adds a reference, released at
    // the end.
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    ASSERT_EQ (factory2->countClasses(), 2);

    std::vector<std::string> categories;
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.name, "ZANTOR-16");
        EXPECT_STREQ (classInfo.vendor, "VESTRABOL DSP");
        EXPECT_STREQ (classInfo.version, "1.5.0");
        EXPECT_STREQ (classInfo.sdkVersion, kVstVersionString); // the SDK the bundle is built with
        categories.emplace_back (classInfo.category);
        // Only the processor class has its subcategories checked; the controller's are left alone.
        if (categories.back() == "Audio Module Class")
        {
            EXPECT_STREQ (classInfo.subCategories, "Instrument|Synth");
        }
    }

    // Order matters: index 0 must be the processor and index 1 its controller.
    EXPECT_EQ (categories, (std::vector<std::string> { "Audio Module Class", "Component Controller Class" }));
    factory2->release();
    factory->release();
}
} // namespace
