/*
 * Defines the constants that Types.h declares; they are built from constant expressions, so static
 * initializers elsewhere can already read them.
 */
#include "engine/Types.h"

namespace plat {

const Vec2 Vec2::ZERO{0, 0};
const Size Size::ZERO{0, 0};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
// The same factors as a default-constructed BlendFunc.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
const BlendFunc BlendFunc::DISABLE{1, 0};

}  // namespace plat
