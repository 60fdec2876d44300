/*
 * Passes the host's purchase results and messages to the registered handlers, in the same call.
 * All entry points share one set of handlers, which setHandlers() replaces as a whole, so a field
 * left empty in the new set drops its calls.
 */
#include "host/Inbound.h"

#include "engine/Log.h"
#include "engine/PlayerTurn.h"

namespace plat::host {
namespace {
// Built on first use, so handlers can be registered even during static initialization.
Inbound::Handlers& handlers() {
    static Inbound::Handlers h;
    return h;
}
}  // namespace

void Inbound::setHandlers(Handlers h) { handlers() = std::move(h); }
Inbound::Handlers Inbound::getHandlers() { return handlers(); }
void Inbound::clearHandlers() { handlers() = Handlers{}; }

void Inbound::buyItemOk(const std::string& productId) {
    auto fn = handlers().buyItemOk;  // a handler may replace the handlers
    if (!fn) {
        logWarning("Inbound: purchase of '%s' arrived with no handler", productId.c_str());
        return;
    }
    // Lives until the handler has returned; a dropped call makes none.
    const PlayerTurn turn;
    fn(productId);
}

void Inbound::buyItemFail() {
    auto fn = handlers().buyItemFail;
    if (!fn) {
        logWarning("Inbound: failed purchase arrived with no handler");
        return;
    }
    const PlayerTurn turn;
    fn();
}

void Inbound::sendMessage(const std::string& message) {
    auto fn = handlers().sendMessage;
    if (!fn) {
        logWarning("Inbound: host message arrived with no handler (%zu bytes)", message.size());
        return;
    }
    const PlayerTurn turn;
    fn(message);
}

}  // namespace plat::host
