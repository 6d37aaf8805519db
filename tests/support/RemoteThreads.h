#pragma once

#include <filesystem>
#include <fstream>
#include <string>

/** How many of the remote's threads this process runs, as the system lists them (it
    keeps the first 15 bytes of "ZANTOR-16 remote" and "ZANTOR-16 MIDI ports"). */
inline int countRemoteThreads()
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream comm (task.path() / "comm");
        std::string name;
        std::getline (comm, name);
        if (name == "ZANTOR-16 remot" || name == "ZANTOR-16 MIDI ")
            ++count;
    }
    return count;
}
