// The constant tables of formatSingle: powers of ten scaled to 123-bit integers,
// and the Single bit pattern at which each power of ten begins.
#pragma once
#include <array>
#include <cstdint>

namespace qroot::console::formatTables {

// 10^s as p * 2^exponent with 2^122 <= p < 2^123, for s = firstScale..lastScale.
// p = ceil(10^s / 2^exponent), exponent = floor(log2(10^s)) - 122. For s >= 0
// the division is exact (5^51 has fewer than 123 bits), so p is 10^s itself,
// shifted; for s < 0 p is rounded up, so a product with it never falls below
// the exact one. Derived with exact rational arithmetic; a test recomputes it.
struct ScaledPowerOfTen {
  // At least 2^58 and below 2^59, as p has 123 bits. formatSingle.cpp multiplies this half by the
  // shifted significand, which is below 2^33, so the product stays under 2^92 and adding the carry
  // from the lower half cannot overflow 128 bits. The top word of the sum is the integer part of
  // P. For v = 1 the row is 10^6 and the shift is 2: 2^25 * (10^6 * 2^39) leaves exactly 1000000
  // in that word.
  std::uint64_t hi;  // p >> 64
  // Zero for 10^0 to 10^25, where 5^s fits in the 59 bits of hi. Of its product with the
  // significand only the high word is kept and added to the hi product. The dropped word is worth
  // less than one unit in the last place of the 64-bit fraction, so it cannot change the integer
  // part, even after one half is added at the top bit of that fraction.
  std::uint64_t lo;  // p mod 2^64
  // Added to the significand's own binary exponent and 128, it gives the left shift that puts the
  // binary point of the product at bit 128. It rises by 3 or 4 from row to row, since log2 10 is
  // about 3.32. For 10^1, floor(log2 10) = 3 gives 3 - 122 = -119, and p = 10 * 2^119, whose upper
  // half is 5 * 2^56.
  int exponent;
};

// The scale needed is 6 - decade. The largest finite Single has e2 = 127, and (127 * 78913) >> 18
// = 38, so the lowest scale is 6 - 38 = -32.
inline constexpr int firstScale = -32;
// The smallest subnormal, 2^-149, has e2 = -149; the shift rounds -44.85 down to decade -45, so
// the highest scale is 6 + 45 = 51. A change to the decade estimate must keep 6 - decade within
// these two bounds, as the lookup does not check its index.
inline constexpr int lastScale = 51;

// Row i holds 10^(i + firstScale), so decade 38 reads row 0, decade 0 row 38 and decade -45 row
// 83, the last. The rows must stay in order without gaps. The compiler rejects a row too many, but
// a missing one would shift those after it and leave an all-zero row at the end.
inline constexpr std::array<ScaledPowerOfTen, lastScale - firstScale + 1> scaledPowersOfTen = {{
    {0x067D88F56A29CCA5u, 0xD33EF0C76D2C0A58u, -229},  // 10^-32
    {0x040E7599625A1FE7u, 0xA407567CA43B8677u, -225},  // 10^-31
    {0x051212FFBAF0A7E1u, 0x8D092C1BCD4A6815u, -222},  // 10^-30
    {0x065697BFA9ACD1D9u, 0xF04B7722C09D021Au, -219},  // 10^-29
    {0x07EC3DAF94180650u, 0x6C5E54EB70C442A0u, -216},  // 10^-28
    {0x04F3A68DBC8F03F2u, 0x43BAF513267AA9A4u, -212},  // 10^-27
    {0x063090312BB2C4EEu, 0xD4A9B257F019540Du, -209},  // 10^-26
    {0x07BCB43D769F762Au, 0x89D41EEDEC1FA911u, -206},  // 10^-25
    {0x04D5F0A66A23A9DAu, 0x96249354B393C9ABu, -202},  // 10^-24
    {0x060B6CD004AC9451u, 0x3BADB829E078BC15u, -199},  // 10^-23
    {0x078E480405D7B965u, 0x8A9926345896EB1Au, -196},  // 10^-22
    {0x04B8ED0283A6D3DFu, 0x769FB7E0B75E52F1u, -192},  // 10^-21
    {0x05E72843249088D7u, 0x5447A5D8E535E7ADu, -189},  // 10^-20
    {0x0760F253EDB4AB0Du, 0x29598F4F1E836198u, -186},  // 10^-19
    {0x049C97747490EAE8u, 0x39D7F99173121CFFu, -182},  // 10^-18
    {0x05C3BD5191B525A2u, 0x484DF7F5CFD6A43Fu, -179},  // 10^-17
    {0x0734ACA5F6226F0Au, 0xDA6175F343CC4D4Eu, -176},  // 10^-16
    {0x0480EBE7B9D58566u, 0xC87CE9B80A5FB051u, -172},  // 10^-15
    {0x05A126E1A84AE6C0u, 0x7A9C24260CF79C65u, -169},  // 10^-14
    {0x0709709A125DA070u, 0x99432D2F9035837Eu, -166},  // 10^-13
    {0x0465E6604B7A8446u, 0x5FC9FC3DBA21722Fu, -162},  // 10^-12
    {0x057F5FF85E592557u, 0xF7BC7B4D28A9CEBBu, -159},  // 10^-11
    {0x06DF37F675EF6EADu, 0xF5AB9A2072D44269u, -156},  // 10^-10
    {0x044B82FA09B5A52Cu, 0xB98B405447C4A982u, -152},  // 10^-9
    {0x055E63B88C230E77u, 0xE7EE106959B5D3E2u, -149},  // 10^-8
    {0x06B5FCA6AF2BD215u, 0xE1E99483B02348DBu, -146},  // 10^-7
    {0x0431BDE82D7B634Du, 0xAD31FCD24E160D89u, -142},  // 10^-6
    {0x053E2D6238DA3C21u, 0x187E7C06E19B90EBu, -139},  // 10^-5
    {0x068DB8BAC710CB29u, 0x5E9E1B089A027526u, -136},  // 10^-4
    {0x04189374BC6A7EF9u, 0xDB22D0E560418938u, -132},  // 10^-3
    {0x051EB851EB851EB8u, 0x51EB851EB851EB86u, -129},  // 10^-2
    {0x0666666666666666u, 0x6666666666666667u, -126},  // 10^-1
    {0x0400000000000000u, 0x0000000000000000u, -122},  // 10^0
    {0x0500000000000000u, 0x0000000000000000u, -119},  // 10^1
    {0x0640000000000000u, 0x0000000000000000u, -116},  // 10^2
    {0x07D0000000000000u, 0x0000000000000000u, -113},  // 10^3
    {0x04E2000000000000u, 0x0000000000000000u, -109},  // 10^4
    {0x061A800000000000u, 0x0000000000000000u, -106},  // 10^5
    {0x07A1200000000000u, 0x0000000000000000u, -103},  // 10^6
    {0x04C4B40000000000u, 0x0000000000000000u, -99},   // 10^7
    {0x05F5E10000000000u, 0x0000000000000000u, -96},   // 10^8
    {0x0773594000000000u, 0x0000000000000000u, -93},   // 10^9
    {0x04A817C800000000u, 0x0000000000000000u, -89},   // 10^10
    {0x05D21DBA00000000u, 0x0000000000000000u, -86},   // 10^11
    {0x0746A52880000000u, 0x0000000000000000u, -83},   // 10^12
    {0x048C273950000000u, 0x0000000000000000u, -79},   // 10^13
    {0x05AF3107A4000000u, 0x0000000000000000u, -76},   // 10^14
    {0x071AFD498D000000u, 0x0000000000000000u, -73},   // 10^15
    {0x0470DE4DF8200000u, 0x0000000000000000u, -69},   // 10^16
    {0x058D15E176280000u, 0x0000000000000000u, -66},   // 10^17
    {0x06F05B59D3B20000u, 0x0000000000000000u, -63},   // 10^18
    {0x04563918244F4000u, 0x0000000000000000u, -59},   // 10^19
    {0x056BC75E2D631000u, 0x0000000000000000u, -56},   // 10^20
    {0x06C6B935B8BBD400u, 0x0000000000000000u, -53},   // 10^21
    {0x043C33C193756480u, 0x0000000000000000u, -49},   // 10^22
    {0x054B40B1F852BDA0u, 0x0000000000000000u, -46},   // 10^23
    {0x069E10DE76676D08u, 0x0000000000000000u, -43},   // 10^24
    {0x0422CA8B0A00A425u, 0x0000000000000000u, -39},   // 10^25
    {0x052B7D2DCC80CD2Eu, 0x4000000000000000u, -36},   // 10^26
    {0x06765C793FA10079u, 0xD000000000000000u, -33},   // 10^27
    {0x0409F9CBC7C4A04Cu, 0x2200000000000000u, -29},   // 10^28
    {0x050C783EB9B5C85Fu, 0x2A80000000000000u, -26},   // 10^29
    {0x064F964E68233A76u, 0xF520000000000000u, -23},   // 10^30
    {0x07E37BE2022C0914u, 0xB268000000000000u, -20},   // 10^31
    {0x04EE2D6D415B85ACu, 0xEF81000000000000u, -16},   // 10^32
    {0x0629B8C891B26718u, 0x2B61400000000000u, -13},   // 10^33
    {0x07B426FAB61F00DEu, 0x3639900000000000u, -10},   // 10^34
    {0x04D0985CB1D3608Au, 0xE1E3FA0000000000u, -6},    // 10^35
    {0x0604BE73DE4838ADu, 0x9A5CF88000000000u, -3},    // 10^36
    {0x0785EE10D5DA46D9u, 0x00F436A000000000u, 0},     // 10^37
    {0x04B3B4CA85A86C47u, 0xA098A22400000000u, 4},     // 10^38
    {0x05E0A1FD27128759u, 0x88BECAAD00000000u, 7},     // 10^39
    {0x0758CA7C70D7292Fu, 0xEAEE7D5840000000u, 10},    // 10^40
    {0x04977E8DC68679BDu, 0xF2D50E5728000000u, 14},    // 10^41
    {0x05BD5E313828182Du, 0x6F8A51ECF2000000u, 17},    // 10^42
    {0x072CB5BD86321E38u, 0xCB6CE6682E800000u, 20},    // 10^43
    {0x047BF19673DF52E3u, 0x7F2410011D100000u, 24},    // 10^44
    {0x059AEDFC10D7279Cu, 0x5EED140164540000u, 27},    // 10^45
    {0x0701A97B150CF183u, 0x76A85901BD690000u, 30},    // 10^46
    {0x046109ECED2816F2u, 0x2A2937A11661A000u, 34},    // 10^47
    {0x05794C6828721CAEu, 0xB4B385895BFA0800u, 37},    // 10^48
    {0x06D79F82328EA3DAu, 0x61E066EBB2F88A00u, 40},    // 10^49
    {0x0446C3B15F992668u, 0x7D2C40534FDB5640u, 44},    // 10^50
    {0x0558749DB77F7002u, 0x9C77506823D22BD0u, 47},    // 10^51
}};

// For j = firstDecade..lastDecade: the bit pattern of the smallest positive
// Single that is at least 10^j. A positive Single with bits b lies in
// [10^j, 10^(j+1)) exactly when decadeStarts[j] <= b < decadeStarts[j + 1],
// since positive Singles are ordered like their bit patterns. 10^39 lies above
// every finite Single, so its entry is the pattern of infinity. Derived by a
// binary search over the patterns with exact rational comparisons; a test
// recomputes it.
inline constexpr int firstDecade = -44;
// One more than the decade of the largest finite Single, so that decade 38 also has a next entry
// to serve as its upper bound: the greatest finite pattern, 0x7F7FFFFF, is just below the last
// one.
inline constexpr int lastDecade = 39;

// The entry for 10^j stands at index j - firstDecade, so 10^0 is at 44. Patterns 1 to 7 lie below
// the first entry, in decade -45. The bounds are exact, before any rounding to seven digits: the
// Single nearest to 0.01 is 0x3C23D70A, one below the entry for 10^-2, so it belongs to decade -3.
// roundToSevenDigits also starts it at -3, gets 9999999.78, rounds that to 10000000 and only then
// moves to decade -2.
inline constexpr std::array<std::uint32_t, lastDecade - firstDecade + 1> decadeStarts = {{
    0x00000008u,  // 10^-44
    0x00000048u,  // 10^-43
    0x000002CAu,  // 10^-42
    0x00001BE1u,  // 10^-41
    0x000116C3u,  // 10^-40
    0x000AE398u,  // 10^-39
    0x006CE3EFu,  // 10^-38
    0x02081CEBu,  // 10^-37
    0x03AA2425u,  // 10^-36
    0x0554AD2Eu,  // 10^-35
    0x0704EC3Du,  // 10^-34
    0x08A6274Cu,  // 10^-33
    0x0A4FB11Fu,  // 10^-32
    0x0C01CEB4u,  // 10^-31
    0x0DA24260u,  // 10^-30
    0x0F4AD2F8u,  // 10^-29
    0x10FD87B6u,  // 10^-28
    0x129E74D2u,  // 10^-27
    0x14461207u,  // 10^-26
    0x15F79688u,  // 10^-25
    0x179ABE15u,  // 10^-24
    0x19416D9Bu,  // 10^-23
    0x1AF1C901u,  // 10^-22
    0x1C971DA1u,  // 10^-21
    0x1E3CE509u,  // 10^-20
    0x1FEC1E4Bu,  // 10^-19
    0x219392EFu,  // 10^-18
    0x233877ABu,  // 10^-17
    0x24E69595u,  // 10^-16
    0x26901D7Du,  // 10^-15
    0x283424DDu,  // 10^-14
    0x29E12E14u,  // 10^-13
    0x2B8CBCCDu,  // 10^-12
    0x2D2FEC00u,  // 10^-11
    0x2EDBE6FFu,  // 10^-10
    0x30897060u,  // 10^-9
    0x322BCC78u,  // 10^-8
    0x33D6BF95u,  // 10^-7
    0x358637BEu,  // 10^-6
    0x3727C5ADu,  // 10^-5
    0x38D1B718u,  // 10^-4
    0x3A83126Fu,  // 10^-3
    0x3C23D70Bu,  // 10^-2
    0x3DCCCCCDu,  // 10^-1
    0x3F800000u,  // 10^0
    0x41200000u,  // 10^1
    0x42C80000u,  // 10^2
    0x447A0000u,  // 10^3
    0x461C4000u,  // 10^4
    0x47C35000u,  // 10^5
    0x49742400u,  // 10^6
    0x4B189680u,  // 10^7
    0x4CBEBC20u,  // 10^8
    0x4E6E6B28u,  // 10^9
    0x501502F9u,  // 10^10
    0x51BA43B8u,  // 10^11
    0x5368D4A6u,  // 10^12
    0x551184E8u,  // 10^13
    0x56B5E621u,  // 10^14
    0x58635FAAu,  // 10^15
    0x5A0E1BCAu,  // 10^16
    0x5BB1A2BDu,  // 10^17
    0x5D5E0B6Cu,  // 10^18
    0x5F0AC724u,  // 10^19
    0x60AD78ECu,  // 10^20
    0x6258D727u,  // 10^21
    0x64078679u,  // 10^22
    0x65A96817u,  // 10^23
    0x6753C21Cu,  // 10^24
    0x69045952u,  // 10^25
    0x6AA56FA6u,  // 10^26
    0x6C4ECB90u,  // 10^27
    0x6E013F3Au,  // 10^28
    0x6FA18F08u,  // 10^29
    0x7149F2CAu,  // 10^30
    0x72FC6F7Du,  // 10^31
    0x749DC5AEu,  // 10^32
    0x7645371Au,  // 10^33
    0x77F684E0u,  // 10^34
    0x799A130Cu,  // 10^35
    0x7B4097CFu,  // 10^36
    0x7CF0BDC3u,  // 10^37
    0x7E96769Au,  // 10^38
    0x7F800000u,  // 10^39
}};

}  // namespace qroot::console::formatTables
