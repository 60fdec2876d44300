#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"

namespace plat::host {

// A host for tests. It records every call made to it, found or not, and has
// no method until a test gives it one. Methods are matched by name and
// signature, whatever the class.
class RecordingHost : public Host {
public:
    struct Record {
        std::string cls;
        std::string name;
        std::string sig;
        std::optional<std::string> arg;
        bool found = false;
    };
    using Answer = std::function<HostValue(const HostCall&)>;

    bool hasMethod(const std::string& cls, const std::string& name, const std::string& sig) const override;
    std::optional<HostValue> call(const HostCall& c) override;

    // Give the host a method. A second answer for the same method replaces the first.
    void answer(const std::string& name, const std::string& sig, Answer fn);
    void answerLong(const std::string& name, int64_t value, const std::string& sig = sig::kLong);
    void answerString(const std::string& name, const std::string& text, const std::string& sig = sig::kString);
    void answerVoid(const std::string& name, const std::string& sig = sig::kVoid);
    void removeMethod(const std::string& name, const std::string& sig);
    void removeAllMethods() { methods_.clear(); }

    const std::vector<Record>& calls() const { return calls_; }
    // The calls of one method name, in order.
    std::vector<Record> callsTo(const std::string& name) const;
    size_t countOf(const std::string& name) const { return callsTo(name).size(); }
    // The argument of the last call of a method name; nullopt when never called
    // or called without one.
    std::optional<std::string> lastArg(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

private:
    std::map<std::pair<std::string, std::string>, Answer> methods_;
    std::vector<Record> calls_;
};

}  // namespace plat::host
