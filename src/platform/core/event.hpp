#pragma once
// A multicast event with the (sender, arguments) handler shape. Subscribing
// returns a token that unsubscribes the handler again.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct EventArgs {};

template <class Args = EventArgs>
class Event {
public:
    using Handler = std::function<void(const void* sender, const Args& args)>;
    using Token = std::uint64_t;

    Token subscribe(Handler h) {
        const Token t = ++lastToken_;
        handlers_.push_back({t, std::move(h)});
        return t;
    }
    void unsubscribe(Token t) {
        std::erase_if(handlers_, [t](const Entry& e) { return e.token == t; });
    }
    // Handlers subscribed or removed while raising take effect from the next raise.
    void raise(const void* sender, const Args& args = {}) const {
        const auto snapshot = handlers_;
        for (const auto& e : snapshot) e.handler(sender, args);
    }
    std::size_t subscriberCount() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

}  // namespace engine
