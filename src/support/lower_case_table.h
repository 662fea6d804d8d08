#pragma once
// The lower-case data that unicode_lower() applies, generated at build time
// from the Unicode Character Database (cmake/unicode.cmake runs
// assets/make_lower_case_table.cpp over Debian's unicode-data files).

#include <span>

namespace varnokt::lower_case_table {

// One code point and its full lower-case form of one to three code points;
// the unused places of `to` hold 0.
struct Mapping {
  char32_t from;
  char32_t to[3];
};

// An inclusive range of code points.
struct Range {
  char32_t first;
  char32_t last;
};

// Every code point whose lower-case form differs from itself, sorted by
// `from`: the unconditional mappings of SpecialCasing.txt, else the simple
// mapping of UnicodeData.txt.
std::span<const Mapping> mappings();
// The forms a code point takes instead at the end of a word (Final_Sigma),
// sorted by `from`.
std::span<const Mapping> final_sigma_mappings();
// Cased and Case_Ignorable of DerivedCoreProperties.txt, sorted, disjoint.
std::span<const Range> cased();
std::span<const Range> case_ignorable();

}  // namespace varnokt::lower_case_table
