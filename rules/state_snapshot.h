#pragma once
// A copy of the program's state, value by value under the name it has in
// the code, to tell what one moment holds that another does not: what a
// closed game leaves is found by comparing the state after a game with the
// state of a program just started. Each library that defines values of its
// own adds them (AddRulesState here, the others beside their definitions).
#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class StateSnapshot {
public:
    // A copy of `value` under `name`; its type compares with ==. Taken from
    // the variable itself, it can be put back (PutBack).
    template <class T>
    void Add(const std::string& name, const T& value) {
        Values_[name] = std::make_shared<const Held<T>>(value, nullptr);
    }
    template <class T>
    void Add(const std::string& name, T& variable) {
        Values_[name] = std::make_shared<const Held<T>>(variable, &variable);
    }
    // Every variable taken back to the value it had in this snapshot: a
    // test starts a second program in its process as a program just
    // started.
    void PutBack() const;
    std::vector<std::string> Names() const;
    bool Holds(const std::string& name) const { return Values_.contains(name); }
    // One line for each value that differs from `other`'s, or that only one
    // of the two holds: its name and what differs.
    std::vector<std::string> Differences(const StateSnapshot& other) const;
    // The same, leaving out the values named in `left`.
    std::vector<std::string> Differences(const StateSnapshot& other, const std::vector<std::string>& left) const;

private:
    struct Value {
        virtual ~Value() = default;
        // Empty when equal, else what differs.
        virtual std::string Against(const Value& other) const = 0;
        virtual void PutBack() const = 0;
    };
    template <class T>
    struct Held final : Value {
        Held(const T& value, T* source) : V(value), Source(source) {}
        void PutBack() const override {
            if constexpr (std::is_copy_assignable_v<T>) {
                if (Source) *Source = V;
            }
        }
        std::string Against(const Value& other) const override {
            const auto* that = dynamic_cast<const Held*>(&other);
            if (!that) return "held as another type";
            return V == that->V ? std::string() : Difference(V, that->V);
        }
        T V;
        T* Source;
    };

    // The texts one after the other.
    template <class... Parts>
    static std::string Joined(const Parts&... parts) {
        std::string out;
        (out.append(parts), ...);
        return out;
    }
    template <class T>
    static std::string Shown(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            if constexpr (std::is_enum_v<T>) {
                return std::to_string(static_cast<long long>(v));
            } else {
                return std::to_string(v);
            }
        } else if constexpr (std::is_convertible_v<T, std::string>) {
            return Joined("\"", std::string(v), "\"");
        } else if constexpr (requires { { v.Text() } -> std::convertible_to<std::string>; }) {
            return Joined("\"", std::string(v.Text()), "\"");
        } else {
            return "{...}";
        }
    }
    // What differs between two unequal values: the elements of a table by
    // index, else both values.
    template <class T>
    static std::string Difference(const T& a, const T& b) {
        if constexpr (std::ranges::sized_range<T> && !std::is_convertible_v<T, std::string>) {
            std::string out;
            if (std::ranges::size(a) != std::ranges::size(b))
                out = Joined(std::to_string(std::ranges::size(a)), " elements against ",
                             std::to_string(std::ranges::size(b)), "; ");
            std::size_t k = 0;
            int shown = 0;
            auto i = std::ranges::begin(a);
            auto j = std::ranges::begin(b);
            for (; i != std::ranges::end(a) && j != std::ranges::end(b); ++i, ++j, ++k) {
                if (*i == *j) continue;
                if (++shown > 8) {
                    out += "... ";
                    break;
                }
                out += Joined("[", std::to_string(k), "] ", Difference(*i, *j), "; ");
            }
            return out;
        } else {
            return Joined(Shown(a), " against ", Shown(b));
        }
    }

    std::map<std::string, std::shared_ptr<const Value>> Values_;
};

// Every value that rules/ defines for the whole program: the world tables,
// the game and internet values, the values of the windows and dialogs the
// rules keep, the ledger of holds and the dice's queued draws.
void AddRulesState(StateSnapshot& snapshot);
