// Linked into every test binary: the plug-in keeps its presets under the user's home,
// so each run gets a fresh, empty home of its own before anything asks JUCE for a
// path, and the real one is never touched.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
struct IsolatedHome
{
    std::filesystem::path folder = std::filesystem::temp_directory_path()
                                   / ("zantor-test-home-" + std::to_string (::getpid()));

    IsolatedHome()
    {
        std::filesystem::remove_all (folder);
        std::filesystem::create_directories (folder);
        ::setenv ("HOME", folder.c_str(), 1);
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }
};

const IsolatedHome isolatedHome;
} // namespace
