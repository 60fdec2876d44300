/*
 * Finds pieces of loaded layouts by name and sets them moving, keeping no state of its own.
 * clear_old_look walks a look with for_each_child and passes its particle group to
 * restart_csb_particles, which like fire_particles looks its children up by number and ends in
 * restart. Numbers with no matching node are skipped.
 */
#include "home/HomeNodes.h"

#include <vector>

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "story/StoryRecords.h"

namespace home_nodes {

namespace {

// A null node or one of another type fails the cast and is ignored, so callers pass lookup results
// on unchecked.
void restart(plat::Node* node) {
    auto* particle = dynamic_cast<plat::ParticleSystem*>(node);
    if (!particle) return;
    particle->setVisible(true);
    particle->resetSystem();
}

}  // namespace

const SkinConfig* chosen_skin(const PartConfig& part) {
    const int32_t i = part.part_skin_index;
    // The size is cast to a signed type so that an index of -1 stays negative and fails the test.
    return i >= 0 && i < static_cast<int32_t>(part.skins.size()) ? &part.skins[static_cast<size_t>(i)] : nullptr;
}

void bob(plat::Node* node) {
    node->runAction(plat::RepeatForever::create(plat::Sequence::create(
        plat::MoveBy::create(0.8f, plat::Vec2(0, 25)), plat::MoveBy::create(0.8f, plat::Vec2(0, -25)))));
}

void for_each_child(plat::Node* node, const std::function<bool(plat::Node*)>& visit) {
    if (!node) return;
    // Works on a copied list of held references, so a visitor may remove children during the walk.
    // A visitor that returns false ends it early.
    std::vector<plat::RefPtr<plat::Node>> children;
    for (plat::Node* child : node->getChildren()) children.emplace_back(child);
    for (const plat::RefPtr<plat::Node>& child : children) {
        if (!visit(child.get())) return;
    }
}

void restart_csb_particles(plat::Node* group) {
    if (!group) return;
    group->setVisible(true);
    // The child count is the upper bound for the numbers tried: four children mean node_csb_0 to
    // node_csb_3.
    const size_t count = group->getChildrenCount();
    for (size_t j = 0; j < count; ++j) {
        plat::Node* box = PUI::of_find_by_name(group, "node_csb_" + std::to_string(j));
        if (!box) continue;
        const size_t particles = box->getChildrenCount();
        for (size_t k = 1; k <= particles; ++k) restart(PUI::of_find_by_name(box, "Particle_" + std::to_string(k)));
    }
}

void fire_particles(plat::Node* holder) {
    if (!holder) return;
    holder->setVisible(true);
    const size_t count = holder->getChildrenCount();
    for (size_t j = 0; j < count; ++j) restart(PUI::of_find_by_name(holder, "csb_particle_" + std::to_string(j)));
}

void bounce(plat::Node* piece) {
    const float anchor = piece->getAnchorPoint().y;
    if (anchor != 0 && anchor != 1) return;
    // The second move is the exact opposite of the first, so the piece ends where it began: +20
    // then -20 for a bottom anchor.
    const float first = anchor == 0 ? 20.0f : -20.0f;
    piece->runAction(plat::Sequence::create(
        plat::MoveBy::create(0.05f, plat::Vec2(0, first)), plat::MoveBy::create(0.2f, plat::Vec2(0, -first)),
        plat::ScaleTo::create(0.2f, 1, 0.95f), plat::ScaleTo::create(0.2f, 1, 1)));
}

void clear_old_look(plat::Node* old_look) {
    for_each_child(old_look, [](plat::Node* child) {
        if (child->getName() == "node_hide_old_ui") child->runAction(plat::FadeOut::create(0.7f));
        else if (child->getName() == "node_csb_particle") restart_csb_particles(child);
        // Returning true keeps the walk going, as a look may hold several such pieces.
        return true;
    });
}

}  // namespace home_nodes
