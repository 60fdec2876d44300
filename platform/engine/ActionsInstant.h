#pragma once
#include <functional>

#include "engine/Action.h"
#include "engine/Types.h"

namespace plat {

// Instant actions act in update(); run alone they act on their first step,
// inside a sequence when the sequence reaches them.

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    bool initWithPosition(const Vec2& pos);
    void update(float t) override;
    Place* clone() const override;

protected:
    Vec2 position_;
};

class CallFunc : public ActionInstant {
public:
    // Taken by value: a function made for the call is moved in, not copied.
    static CallFunc* create(std::function<void()> fn);
    bool initWithFunction(std::function<void()> fn);
    // Runs the function now.
    virtual void execute();
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    std::function<void()> function_;
};

// A function that receives the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool initWithFunction(std::function<void(Node*)> fn);
    void execute() override;
    CallFuncN* clone() const override;

protected:
    std::function<void(Node*)> function_n_;
};

}  // namespace plat
