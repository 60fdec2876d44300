#pragma once
#include <functional>

#include "engine/Event.h"
#include "engine/Node.h"

class DialogListener;
class DialogOpeningStory;

// Helpers the first scene and the map scene share.

// A new scene holding one new layer of the type at the z order; the scene
// stays empty when the layer's set-up fails.
template <class T>
plat::Scene* of_scene_with(int z_order) {
    plat::Scene* scene = plat::Scene::create();
    if (!scene) return nullptr;
    if (T* layer = plat::createNode<T>()) scene->addChild(layer, z_order);
    return scene;
}

// Runs the callback on the node after the delay (an action of the node).
void of_run_after(plat::Node* node, float seconds, const std::function<void()>& callback);

// The keys the node hears when they are let go, for as long as it lives.
void of_listen_keys(plat::Node* node, const std::function<void(plat::KeyCode, plat::Event*)>& handler);

// The exit confirmation over the layer (z 999, no listener): its yes button
// asks the host to end the app. Nothing when one is open there already, so
// a repeated Back key does not stack them.
void of_open_exit_game(plat::Node* layer);

// The opening story video over the layer (z 999); it reports
// opening_story_closed to the listener when the video ends or is skipped.
DialogOpeningStory* of_open_opening_story(plat::Node* layer, DialogListener* listener);
