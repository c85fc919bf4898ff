// bitCast: the bits of a value read as another type of the same size, as
// C++20's std::bit_cast does; not every standard library we build with has
// std::bit_cast yet (libc++ 13 has not), and every compiler we use has the
// builtin that it is made of.
#pragma once
#include <type_traits>

namespace qroot {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace qroot
