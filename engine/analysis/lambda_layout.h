// The layout of LAMBDA.OUT, the record of an element's region steps: the fixed fields of
// a block, whose rounding the steps carry, and the writer of one block.
#pragma once

#include <iosfwd>

#include "core/types.h"
#include "output/fortran_format.h"

namespace dravo {

// The field lists of LAMBDA.OUT: the header of a block (n, q, ETI), the two records of indices
// of a pair and its two records of reals. (The rounding these fields impose on the values is a
// step of the exploration: lambda_file.cpp.)
inline constexpr const char* LAMBDA_HEADER_FORMAT = "2I4,3X,F6.2";
inline constexpr const char* LAMBDA_INDEX_FORMAT = "3I4,3X,3I4,3X,I4,3X,I4";
inline constexpr const char* LAMBDA_NORMAL_FORMAT = "3(F15.4,2X),3X,3(F15.4,2X),3X,F15.4";

// Writes one block of LAMBDA.OUT: header n, q, ETI, then the four records of pairs 1..q.
void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const TwinPair* pairs);
void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const PairTable& pairs);

}  // namespace dravo
