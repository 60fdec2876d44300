#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/Host.h"

namespace plat::host {

// Outbound calls to the installed host. Every call looks the method up
// again; a missing method (or no host at all) gives nullopt / false and the
// caller uses its own default. A signature that does not fit the call (wrong
// result kind, argument given or missing) is refused with a warning.
class HostBridge {
public:
    // The bridge does not own the host; nullptr removes it.
    static void setHost(Host* host);
    static Host* getHost();

    static bool hasMethod(const std::string& cls, const std::string& name, const std::string& sig);

    static std::optional<int64_t> callLong(const std::string& cls, const std::string& name, const std::string& sig,
                                           const std::optional<std::string>& arg = std::nullopt);
    static std::optional<std::string> callString(const std::string& cls, const std::string& name,
                                                 const std::string& sig,
                                                 const std::optional<std::string>& arg = std::nullopt);
    // True when the method was found and called.
    static bool callVoid(const std::string& cls, const std::string& name, const std::string& sig,
                         const std::optional<std::string>& arg = std::nullopt);
};

}  // namespace plat::host
