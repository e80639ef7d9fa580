#pragma once
// The answer of a pure function for the argument it was last asked with, worked out
// again only when the argument changes. Arguments are compared bit for bit (-0 and 0
// are told apart, a NaN matches itself), so the answer is always the one the function
// itself would give.

#include <cstring>
#include <type_traits>

namespace engine {

template <class In, class Out>
class LastAnswer {
    static_assert(std::is_trivially_copyable_v<In>);

public:
    template <class Work>
    const Out& of(const In& in, Work&& work) {
        if (!known_ || std::memcmp(&in, &in_, sizeof(In)) != 0) {
            out_ = work(in);
            in_ = in;
            known_ = true;
        }
        return out_;
    }

private:
    In in_{};
    Out out_{};
    bool known_ = false;
};

}  // namespace engine
