/*
 * Loads a built VST3 bundle's Linux shared library and calls its ModuleEntry, then serves its
 * plug-in factory. Destruction calls ModuleExit only after an entry that returned true, then
 * closes the library.
 */
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/base/ipluginbase.h>
#pragma GCC diagnostic pop

#include <juce_core/juce_core.h>

#include <dlfcn.h>

/** The built bundle's shared library loaded as a VST3 host loads it: opened, entered,
    and on destruction exited and closed. */
struct LoadedModule
{
    void* handle = nullptr;

    explicit LoadedModule (const juce::File& bundle)
    {
        /* The binary sits at Contents/x86_64-linux/<bundle name>.so inside the bundle. */
        const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            if (auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")))
                entered = entry (handle);
    }

    ~LoadedModule()
    {
        if (handle == nullptr)
            return;
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();
        dlclose (handle);
    }

    Steinberg::IPluginFactory* factory() const
    {
        /* Yields null when the library exports no GetPluginFactory. */
        auto* get = reinterpret_cast<Steinberg::IPluginFactory* (PLUGIN_API*) ()> (dlsym (handle, "GetPluginFactory"));
        return get != nullptr ? get() : nullptr;
    }

    bool entered = false;
};
