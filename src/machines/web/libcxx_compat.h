// Included in every file of the web build, after rounded_trig.h. Emscripten 3.1.6's C++ library
// predates the range algorithms; this supplies the ones the shared code uses, with the standard's
// meaning, while the library lacks them.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

template <typename Range, typename Out>
constexpr auto copy(Range&& range, Out out) {
    struct Result {
        decltype(std::begin(range)) in;
        Out out;
    };
    Out written = std::copy(std::begin(range), std::end(range), out);
    return Result{std::end(range), written};
}

template <typename Range, typename Value, typename Projection = std::identity>
constexpr auto find(Range&& range, const Value& value, Projection projection = {}) {
    auto at = std::begin(range);
    while (at != std::end(range) && !(std::invoke(projection, *at) == value))
        ++at;
    return at;
}

}  // namespace std::ranges
#endif
