/*
 * Answers host calls from a table keyed by name and signature, ignoring the class, and logs each
 * call for later questions. The typed answer methods wrap a fixed value in a function and go
 * through answer(), where a second entry for the same key replaces the first.
 */
#include "host/RecordingHost.h"

namespace plat::host {

bool RecordingHost::hasMethod(const std::string&, const std::string& name, const std::string& sig) const {
    return methods_.count({name, sig}) > 0;
}

std::optional<HostValue> RecordingHost::call(const HostCall& c) {
    auto it = methods_.find({c.name, c.sig});
    // Logged before the answer runs, with a flag for whether a method was found, so unanswered
    // calls are kept too.
    calls_.push_back(Record{c.cls, c.name, c.sig, c.arg, it != methods_.end()});
    if (it == methods_.end()) return std::nullopt;
    Answer fn = it->second;  // the answer may change the methods
    return fn(c);
}

void RecordingHost::answer(const std::string& name, const std::string& sig, Answer fn) {
    methods_[{name, sig}] = std::move(fn);
}

void RecordingHost::answerLong(const std::string& name, int64_t value, const std::string& sig) {
    answer(name, sig, [value](const HostCall&) { return HostValue{value, {}}; });
}

void RecordingHost::answerString(const std::string& name, const std::string& text, const std::string& sig) {
    answer(name, sig, [text](const HostCall&) { return HostValue{0, text}; });
}

void RecordingHost::answerVoid(const std::string& name, const std::string& sig) {
    answer(name, sig, [](const HostCall&) { return HostValue{}; });
}

void RecordingHost::removeMethod(const std::string& name, const std::string& sig) { methods_.erase({name, sig}); }

// Matches by name alone, across all signatures, oldest first.
std::vector<RecordingHost::Record> RecordingHost::callsTo(const std::string& name) const {
    std::vector<Record> out;
    for (const auto& r : calls_)
        if (r.name == name) out.push_back(r);
    return out;
}

std::optional<std::string> RecordingHost::lastArg(const std::string& name) const {
    // Searches from the newest call; nullopt can mean no call or a last call without an argument.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return it->arg;
    return std::nullopt;
}

}  // namespace plat::host
