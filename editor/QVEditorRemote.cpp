/*
 * Puts up the remote-port button's popup menus, turns the user's choice into preferred ports on
 * the hub, and relabels the button from the hub's port state every so many polls. setUpRemote
 * wires the button and creates a focus observer that reports the editor's focus to the processor;
 * stopRemote drops that observer and dismisses any open port menu. A choice from the input menu
 * either saves ports at once or opens a second menu for the return port. Each menu callback
 * carries a capture holding the editor, the hub and the port state the menu was built from.
 */
#include "editor/QVEditor.h"

#include "remote/Hub.h"
#include "remote/RemotePortMenu.h"

namespace
{
// The hub is read once per this many calls to pollRemotePortState, not on every call.
constexpr int hubPollIntervalTicks = 24;

juce::PopupMenu createPopupMenu (const zantor::remote::PortMenu& model)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (model.header);

    for (const auto& item : model.items)
        menu.addItem (item.id, item.text, item.enabled, item.ticked);

    return menu;
}
} // namespace

void QVEditor::setUpRemote()
{
    remotePortButton.onClick = [this] { showRemotePortMenu (zantor::remote::getHub()); };

    focusObserver = std::make_unique<zantor::remote::ZantorRemoteEditorObserver::Impl> (
        *this, [this] (bool active, bool rootForeground, bool cameToFront)
        { processor.noteEditorFocus (active, rootForeground, cameToFront); });
}

void QVEditor::stopRemote()
{
    focusObserver.reset();

    // An open port menu draws with this window's look and feel, which goes with the window.
    if (remotePortMenu != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();
}

void QVEditor::pollRemotePortState()
{
    // Pre-increment: after a reset to 0, the 24th call reads the hub, then the 48th, and so on.
    if (++hubPollTicks < hubPollIntervalTicks)
        return;

    hubPollTicks = 0;
    showRemotePortState (zantor::remote::getHub()->getPortState());
}

void QVEditor::showRemotePortState (const zantor::remote::PortState& state)
{
    // Only a Changed match gets the prompt text; every other match shows the button's usual text.
    remotePortButton.setButtonText (state.match == zantor::remote::PortMatch::Changed ? "iPad MIDI: choose again"
                                                                                     : textOf ("remotePortButton"));
}

//==============================================================================
void QVEditor::showRemotePortMenu (std::shared_ptr<zantor::remote::Hub> hub)
{
    if (hub == nullptr)
        return;

    // The choice is later decided against this snapshot, so the answer matches the menu the user
    // saw even if the ports change while it is open.
    auto state = hub->getPortState();
    const auto menu = createPopupMenu (zantor::remote::buildRemoteInputMenu (state));
    // The capture holds its own shared_ptr to the hub, which keeps the hub alive until the
    // callback runs.
    const RemoteInputMenuCapture capture { this, std::move (hub), std::move (state) };
    showRemotePopup (menu, [capture] (int result) { handleRemoteInputChoice (capture, result); });
}

void QVEditor::showRemotePopup (const juce::PopupMenu& menu, std::function<void (int)> callback)
{
    // A copy, because the given menu is const and its look and feel must be set before showing.
    auto popup = menu;
    popup.setLookAndFeel (&getLookAndFeel());
    popup.showMenuAsync (juce::PopupMenu::Options()
                             .withTargetComponent (&remotePortButton)
                             .withTargetScreenArea (remotePortButton.getScreenBounds()),
                         std::move (callback));

    // The menu's window is modal from the moment it shows.
    remotePortMenu = juce::Component::getCurrentlyModalComponent();
}

void QVEditor::handleRemoteInputChoice (const RemoteInputMenuCapture& capture, int result)
{
    using Action = zantor::remote::RemoteInputDecision::Action;

    // The editor may have gone while the menu was open; the answer is then dropped.
    auto* editor = capture.editor.getComponent();
    if (editor == nullptr || capture.hub == nullptr)
        return;

    const auto decision = zantor::remote::decideRemoteInputChoice (capture.state, result);

    if (decision.action == Action::save)
    {
        capture.hub->setPreferredPorts (decision.choice);
    }
    else if (decision.action == Action::askReturnPort)
    {
        // The second menu is built for the input just picked, from the same snapshot.
        const auto menu = createPopupMenu (zantor::remote::buildRemoteOutputMenu (capture.state, decision.input.name));
        const RemoteOutputMenuCapture next { editor, capture.hub, capture.state, decision.input.name, decision.input.identifier };
        // Shown through the editor found in the capture, and the chained capture carries the
        // input's name and identifier forward.
        editor->showRemotePopup (menu, [next] (int answer) { handleRemoteOutputChoice (next, answer); });
    }
}

void QVEditor::handleRemoteOutputChoice (const RemoteOutputMenuCapture& capture, int result)
{
    if (capture.editor == nullptr || capture.hub == nullptr)
        return;

    // No ports are set when the decision yields no choice.
    if (const auto choice = zantor::remote::decideRemoteOutputChoice (capture.state, capture.inputName, capture.input, result))
        capture.hub->setPreferredPorts (*choice);
}
