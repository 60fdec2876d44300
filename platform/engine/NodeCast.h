#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/Node.h"
#include "engine/PointerSet.h"

namespace plat {

// dynamic_cast<T*> of a node, with the answer for each dynamic type
// remembered: a cast that fails walks the node's whole class hierarchy,
// and tree walks ask it of hundreds of nodes a frame. Whether a cast
// succeeds depends only on the node's dynamic type.
template <class T, class N>
T* node_cast(N* node) {
    static_assert(std::is_base_of<Node, std::remove_const_t<N>>::value, "node_cast casts nodes");
    if (!node) return nullptr;
    const std::type_info* type = &typeid(*node);
    thread_local const std::type_info* last = nullptr;
    thread_local bool last_is = false;
    if (type != last) {
        thread_local PointerSet is, is_not;
        if (is.contains(type)) {
            last_is = true;
        } else if (is_not.contains(type)) {
            last_is = false;
        } else {
            last_is = dynamic_cast<T*>(node) != nullptr;
            (last_is ? is : is_not).insert(type);
        }
        last = type;
    }
    return last_is ? dynamic_cast<T*>(node) : nullptr;
}

}  // namespace plat
