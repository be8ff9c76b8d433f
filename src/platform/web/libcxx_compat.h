// Included first in every file of the web build. Emscripten 3.1.6's C++ library predates the
// range algorithms that the shared code uses; this supplies the one it uses, with the standard's
// meaning, while the library lacks it.
#pragma once

#include <algorithm>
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

}  // namespace std::ranges
#endif
