#pragma once
#include <functional>
#include <string>

struct PartConfig;
struct SkinConfig;

namespace plat {
class Node;
}

// Small helpers the home scene's part views, build effects and dialogs share.
namespace home_nodes {

// The skin the part is saved in; null for none (-1, or an index past its skins).
const SkinConfig* chosen_skin(const PartConfig& part);
// Bobs the node up and down by 25 for ever, 0.8 s each way.
void bob(plat::Node* node);

// Under a "node_csb_particle" group: each "node_csb_%d" (from 0) restarts
// its particle systems "Particle_%d" (from 1), made visible.
void restart_csb_particles(plat::Node* group);
// Under a "node_particle" holder: each "csb_particle_%d" (from 0) is made
// visible and restarted.
void fire_particles(plat::Node* holder);
// A built piece bounces by its vertical anchor: up then down for a bottom
// anchor, down then up for a top anchor, each followed by a squash; a piece
// anchored elsewhere stays still.
void bounce(plat::Node* piece);
// Fades out the pieces "node_hide_old_ui" of an old look and shows and
// restarts its "node_csb_particle" group.
void clear_old_look(plat::Node* old_look);
// The direct children, each held for the walk.
void for_each_child(plat::Node* node, const std::function<bool(plat::Node*)>& visit);

}  // namespace home_nodes
