// A second process for the cross-process output lock tests.
//     zantor_output_lock_probe hold <port identifier>   enters the lock (waiting up to 5 s),
//                                                       prints "held",
//                                                       keeps it until stdin closes
//     zantor_output_lock_probe try <port identifier>    exit code 0 when the lock could
//                                                       be entered, 1 when it is taken

#include "remote/OutputLock.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    zantor::remote::OutputLock lock (juce::String::fromUTF8 (argv[2]));

    if (std::strcmp (argv[1], "try") == 0)
        return lock.tryEnter() ? 0 : 1;

    if (std::strcmp (argv[1], "hold") != 0)
        return 2;

    // The test's own process may be in the middle of a batch, which keeps the lock for a
    // few of its passes.
    bool entered = lock.tryEnter();
    for (int attempt = 0; ! entered && attempt < 5000; ++attempt)
    {
        juce::Thread::sleep (1);
        entered = lock.tryEnter();
    }

    if (! entered)
        return 1;

    std::puts ("held");
    std::fflush (stdout);

    while (std::getchar() != EOF)
    {
    }

    return 0;
}
