#pragma once

// Runs the output lock probe (tests/support/OutputLockProbe.cpp) as a second process.

#include "remote/OutputLock.h"

#include <juce_core/juce_core.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace zantor::test
{

/** Removes the file behind a test port's lock (JUCE keeps it in /var/tmp, or /tmp). */
inline void removeOutputLockFile (const juce::String& portIdentifier)
{
    const auto name = zantor::remote::OutputLock::makeName (portIdentifier);
    for (const auto* folder : { "/var/tmp", "/tmp" })
        juce::File (folder).getChildFile (name).deleteFile();
}

/** True when another process can enter the port's output lock right now. */
inline bool otherProcessCanEnterOutputLock (const juce::String& portIdentifier)
{
    juce::ChildProcess probe;
    if (! probe.start (juce::StringArray { ZANTOR_OUTPUT_LOCK_PROBE, "try", portIdentifier }, 0))
        return false;

    probe.waitForProcessToFinish (10000);
    return probe.getExitCode() == 0;
}

/** Another process that holds the port's output lock until release(). */
class OutputLockHolder
{
public:
    explicit OutputLockHolder (const juce::String& portIdentifier)
    {
        const std::string identifier = portIdentifier.toStdString(); // nothing is allocated after fork
        int toChild[2], fromChild[2];
        if (::pipe (toChild) != 0 || ::pipe (fromChild) != 0)
            return;

        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (toChild[0], 0);
            ::dup2 (fromChild[1], 1);
            ::close (toChild[1]);
            ::close (fromChild[0]);
            ::execl (ZANTOR_OUTPUT_LOCK_PROBE, ZANTOR_OUTPUT_LOCK_PROBE, "hold", identifier.c_str(), (char*) nullptr);
            ::_exit (127);
        }

        ::close (toChild[0]);
        ::close (fromChild[1]);
        writeEnd = toChild[1];

        char reply[5] = {};
        held = pid > 0 && ::read (fromChild[0], reply, sizeof (reply)) == 5 && std::string (reply, 4) == "held";
        ::close (fromChild[0]);
    }

    ~OutputLockHolder() { release(); }

    bool isHolding() const noexcept { return held; }

    /** Lets the other process end, which frees the lock, and waits for it. */
    void release()
    {
        if (writeEnd >= 0)
            ::close (writeEnd);
        writeEnd = -1;

        if (pid > 0)
        {
            int status = 0;
            ::waitpid (pid, &status, 0);
        }
        pid = -1;
        held = false;
    }

private:
    pid_t pid = -1;
    int writeEnd = -1;
    bool held = false;
};

} // namespace zantor::test
