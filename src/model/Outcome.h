#pragma once
// What a command that can be refused gives back: done, or refused with a
// sentence for the user that says why. The one shape for "refused" in the
// core and in corvane-ep.
//
//     Outcome MoveWall(...);            if (!o) dialogs.warning(caption, o.Reason());
//     OutcomeOf<int> AddLevel(...);     if (o) Select(o.Value());

#include <string>
#include <utility>

class Outcome {
public:
    Outcome() = default;  // done
    static Outcome Done() { return Outcome(); }
    static Outcome Refused(std::string reason)
    {
        Outcome o;
        o.refused_ = true;
        o.reason_ = std::move(reason);
        return o;
    }

    bool IsDone() const { return !refused_; }
    bool IsRefused() const { return refused_; }
    explicit operator bool() const { return !refused_; }
    // Why it was refused; empty when done.
    const std::string& Reason() const { return reason_; }

private:
    bool refused_ = false;
    std::string reason_;
};

// An outcome that carries what the command made when it was done.
template <class T>
class OutcomeOf : public Outcome {
public:
    OutcomeOf() = default;
    OutcomeOf(Outcome refused) : Outcome(std::move(refused)) {}  // NOLINT: a refusal converts
    static OutcomeOf Done(T value)
    {
        OutcomeOf o;
        o.value_ = std::move(value);
        return o;
    }
    const T& Value() const { return value_; }
    T& Value() { return value_; }

private:
    T value_{};
};
