#include "engine/PlayerTurn.h"

namespace plat {
namespace {
int depth = 0;  // the engine's main thread only
}

PlayerTurn::PlayerTurn() { ++depth; }
PlayerTurn::~PlayerTurn() { --depth; }
bool PlayerTurn::active() { return depth > 0; }

}  // namespace plat
