// powersOfTen: the factors by which the number reader scales its significand.
// For each direction there are 10^d, 10^(8d) and 10^(64d) for the octal digits d
// of a decimal exponent of at most 346 in magnitude (d = 1..7, 1..7 and 1..5).
//
// Each entry is the exact power of ten rounded to the nearest Extended (64-bit
// significand, ties to even): {significand, biased exponent}. They were computed
// with exact integer arithmetic, 10^k shifted to 64 bits and 2^s / 10^k divided
// out to 64 bits, each rounded on the exact remainder; powersOfTenTest
// recomputes every entry the same way with big integers.
#pragma once
#include "arith/Extended.h"

namespace qroot::console {

// The factors of one direction, by the octal place of the exponent: units[d - 1]
// is 10^d, eights[d - 1] is 10^(8d), sixtyFours[d - 1] is 10^(64d) (or the
// reciprocals, for the negative direction).
struct PowerOfTenSteps {
  Extended units[7];
  Extended eights[7];
  Extended sixtyFours[5];
};

struct PowersOfTen {
  PowerOfTenSteps positive;
  PowerOfTenSteps negative;
};

// clang-format off
inline constexpr PowersOfTen powersOfTen = {
  // 10^k
  {
    {
      {0xA000000000000000u, 0x4002},  // 10^1
      {0xC800000000000000u, 0x4005},  // 10^2
      {0xFA00000000000000u, 0x4008},  // 10^3
      {0x9C40000000000000u, 0x400C},  // 10^4
      {0xC350000000000000u, 0x400F},  // 10^5
      {0xF424000000000000u, 0x4012},  // 10^6
      {0x9896800000000000u, 0x4016},  // 10^7
    },
    {
      {0xBEBC200000000000u, 0x4019},  // 10^8
      {0x8E1BC9BF04000000u, 0x4034},  // 10^16
      {0xD3C21BCECCEDA100u, 0x404E},  // 10^24
      {0x9DC5ADA82B70B59Eu, 0x4069},  // 10^32
      {0xEB194F8E1AE525FDu, 0x4083},  // 10^40
      {0xAF298D050E4395D7u, 0x409E},  // 10^48
      {0x82818F1281ED44A0u, 0x40B9},  // 10^56
    },
    {
      {0xC2781F49FFCFA6D5u, 0x40D3},  // 10^64
      {0x93BA47C980E98CE0u, 0x41A8},  // 10^128
      {0xE070F78D3927556Bu, 0x427C},  // 10^192
      {0xAA7EEBFB9DF9DE8Eu, 0x4351},  // 10^256
      {0x81842F29F2CCE376u, 0x4426},  // 10^320
    },
  },
  // 10^-k
  {
    {
      {0xCCCCCCCCCCCCCCCDu, 0x3FFB},  // 10^-1
      {0xA3D70A3D70A3D70Au, 0x3FF8},  // 10^-2
      {0x83126E978D4FDF3Bu, 0x3FF5},  // 10^-3
      {0xD1B71758E219652Cu, 0x3FF1},  // 10^-4
      {0xA7C5AC471B478423u, 0x3FEE},  // 10^-5
      {0x8637BD05AF6C69B6u, 0x3FEB},  // 10^-6
      {0xD6BF94D5E57A42BCu, 0x3FE7},  // 10^-7
    },
    {
      {0xABCC77118461CEFDu, 0x3FE4},  // 10^-8
      {0xE69594BEC44DE15Bu, 0x3FC9},  // 10^-16
      {0x9ABE14CD44753B53u, 0x3FAF},  // 10^-24
      {0xCFB11EAD453994BAu, 0x3F94},  // 10^-32
      {0x8B61313BBABCE2C6u, 0x3F7A},  // 10^-40
      {0xBB127C53B17EC159u, 0x3F5F},  // 10^-48
      {0xFB158592BE068D2Fu, 0x3F44},  // 10^-56
    },
    {
      {0xA87FEA27A539E9A5u, 0x3F2A},  // 10^-64
      {0xDDD0467C64BCE4A1u, 0x3E55},  // 10^-128
      {0x91FF83775423CC06u, 0x3D81},  // 10^-192
      {0xC0314325637A193Au, 0x3CAC},  // 10^-256
      {0xFD00B897478238D1u, 0x3BD7},  // 10^-320
    },
  },
};
// clang-format on

}  // namespace qroot::console
