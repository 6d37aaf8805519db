#include "remote/ZantorRemoteEditorObserver.h"

#include <unistd.h>

namespace zantor::remote
{

ZantorRemoteEditorObserver::Impl::Impl (juce::Component& editorToWatch, Report reportTo)
    : editor (editorToWatch),
      report (std::move (reportTo))
{
    update();
    startTimer (intervalMs);
}

ZantorRemoteEditorObserver::Impl::~Impl()
{
    stopTimer();

    if (markedWindow != 0)
    {
        if (marked && windows.exists (markedWindow))
            windows.removeMark (markedWindow);

        markedWindow = 0;
        marked = false;
    }

    report (false, false, false);
}

void ZantorRemoteEditorObserver::Impl::timerCallback()
{
    update();
}

void ZantorRemoteEditorObserver::Impl::followWindow (WindowId window)
{
    // The host may move the editor to another window, and anyone may strip the mark.
    if (window == markedWindow && (window == 0 || (marked && windows.hasMark (window))))
        return;

    if (markedWindow != 0 && marked && windows.exists (markedWindow))
        windows.removeMark (markedWindow);

    markedWindow = window;
    marked = window != 0 && windows.setMark (window);
    decision.forgetForeground();
}

void ZantorRemoteEditorObserver::Impl::update()
{
    // The peer of the editor, or of whatever it sits in when it is not on the desktop itself.
    auto* peer = editor.getPeer();
    followWindow (peer != nullptr ? (WindowId) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()) : 0);

    auto snapshot = marked ? windows.gather (markedWindow) : WindowSnapshot {};
    snapshot.ownProcessId = (std::uint32_t) ::getpid();
    snapshot.editorShowing = editor.isShowing();
    snapshot.editorHasSize = editor.getWidth() > 0 && editor.getHeight() > 0;

    const auto result = decision.decide (snapshot);
    report (result.active, result.rootForeground, result.cameToFront);
}

} // namespace zantor::remote
