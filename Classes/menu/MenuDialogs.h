#pragma once

namespace plat {
class Node;
}
class DialogListener;
class DialogStandIn;

// The exit confirmation over the layer (z 999, no listener): its yes button
// asks the host to end the app. Nothing when one is open there already, so
// a repeated Back key does not stack them.
void of_open_exit_game(plat::Node* layer);

// The opening story video over the layer (z 999); it reports
// opening_story_closed to the listener when the video ends or is skipped.
DialogStandIn* of_open_opening_story(plat::Node* layer, DialogListener* listener);
