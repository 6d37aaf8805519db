/*
 * Turns incoming MIDI controllers into sequencer commands and parameter changes, and sets the
 * sequencer flags shared with the renderer. A controller is offered first to the remote client,
 * then checked against the run and start controllers, then against the prebuilt controller map.
 * Starting, stopping, joining the host, chain mode and page changes are flag writes. The renderer
 * picks them up, and pageChanged tells it a page or mode switch happened.
 */
#include "processor/QVProcessor.h"

#include "processor/ParameterLayout.h"
#include "remote/QVRemoteClient.h"

void QVProcessor::buildCcMap()
{
    // Parameter pointers are resolved here once, so handling a controller later needs no lookup by
    // name.
    ccMap = zantor::buildControllerMap (parameters);
    seqRunParameter = parameters.getParameter ("seqRun");
}

void QVProcessor::handleMidiController (int controller, int value, int channel)
{
    // Controllers 16..19 carry the remote's protocol; without a remote client they
    // find no map entry below.
    if (remoteClient != nullptr && remoteClient->handleHostControlChange (controller, value, channel))
        return;

    if (controller == zantor::runController)
    {
        // Values 64..127 run and 0..63 stop, and the seqRun parameter follows so the host sees the
        // change.
        setSequencerRunning (value >= 64, true);
        return;
    }

    if (controller == zantor::startController)
    {
        // Pressing starts; releasing cancels a pending start only while the internal clock, not
        // the host, drives.
        if (value >= 64)
            requestSequencerStart();
        else if (! hostPlaying.load())
            cancelPendingStart();
        return;
    }

    if (const auto* mapping = zantor::findControllerMapping (ccMap, controller))
        mapping->parameter->setValueNotifyingHost (zantor::controllerValueToNormalised (value, mapping->divisions));
}

void QVProcessor::requestSequencerStart()
{
    // The host's transport wins while it plays.
    if (hostPlaying.load())
        return;

    // Any stop or join state is cleared before the start flags are raised, so an older join cannot
    // override this start.
    stoppedByUser = false;
    joinPending = false;
    joinTargetStep = -1;
    startRequested = true;
    restartInternalClock = true;
    internalRunning = true;

    // Raised only when it reads as off, so an already running sequencer sends no extra host
    // notification.
    if (seqRunParameter != nullptr && seqRunParameter->getValue() < 0.5f)
        seqRunParameter->setValueNotifyingHost (1.0f);
}

void QVProcessor::setSequencerRunning (bool run, bool updateParameter)
{
    // With run true and the host stopped, only the stop and join flags are touched here; the
    // running flags keep their values.
    stoppedByUser = ! run;
    joinPending = false;
    joinTargetStep = -1;

    if (! run)
    {
        internalRunning = false;
        startRequested = false;
    }
    else if (hostPlaying.load())
    {
        // Join the host at its next step boundary when it gives a position, else restart at once.
        internalRunning = false;
        // joinPending follows whether the host reports a valid position; without one,
        // startRequested alone restarts at once.
        joinPending = hostPositionValid.load();
        startRequested = true;
    }

    if (updateParameter && seqRunParameter != nullptr)
    {
        const auto target = run ? 1.0f : 0.0f;
        // The 0.001 tolerance skips a notification when the parameter already sits at its target.
        if (std::abs (seqRunParameter->getValue() - target) > 0.001f)
            seqRunParameter->setValueNotifyingHost (target);
    }
}

void QVProcessor::cancelPendingStart() noexcept
{
    // While the host plays its transport decides, so a release of the start controller changes
    // nothing.
    if (hostPlaying.load())
        return;

    internalRunning = false;
    startRequested = false;
}

bool QVProcessor::setChainMode (bool on) noexcept
{
    // exchange returns the old mode. Only a real change marks the state modified, but pageChanged
    // is always set.
    const auto previous = chainMode.exchange (on);
    if (previous != on)
        modified = true;

    pageChanged = true;
    return previous;
}

void QVProcessor::setSequencerPage (int page)
{
    // The exchange makes the first-use copy happen once even when the editor races us.
    if (page == 1 && ! pageBInitialised.exchange (true))
    {
        initialisePageB();
        modified = true;
    }

    // Clamps the page: 1 or above selects page B, anything else, including negative values,
    // selects page A.
    currentPage = page >= 1 ? 1 : 0;
    pageChanged = true;
}

void QVProcessor::initialisePageB()
{
    // Copies page A into page B the first time it is used, each step i going to step i +
    // stepsPerPage.
    for (const auto* prefix : { "stepPitch", "stepVel", "stepModA", "stepModB", "stepActive" })
    {
        for (int i = 0; i < zantor::stepsPerPage; ++i)
        {
            auto* source = parameters.getParameter (zantor::makeIndexedParamID (prefix, i));
            auto* target = parameters.getParameter (zantor::makeIndexedParamID (prefix, i + zantor::stepsPerPage));

            if (source != nullptr && target != nullptr)
                target->setValueNotifyingHost (source->getValue());
        }
    }
}
