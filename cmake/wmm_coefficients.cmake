# Writes the coefficients of a magnetic model file in NOAA's COF layout as a
# C++ table: cmake -DCOF=WMM.COF -DOUT=file.cpp -P wmm_coefficients.cmake
# The header line gives epoch, name and release date; then "n m g h dg dh"
# lines up to the closing lines of 9s.
file(STRINGS ${COF} lines)
list(POP_FRONT lines header)
string(STRIP "${header}" header)
string(REGEX REPLACE "[ \t]+" ";" header "${header}")
list(GET header 0 epoch)
list(GET header 1 name)
list(GET header 2 released)
set(number "-?[0-9]+\\.?[0-9]*")
set(terms "")
set(count 0)
set(max_degree 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^9999")
    break()
  endif()
  if(NOT line MATCHES "^[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+(${number})[ \t]+(${number})[ \t]+(${number})[ \t]+(${number})[ \t]*$")
    message(FATAL_ERROR "${COF}: not a coefficient line: '${line}'")
  endif()
  string(APPEND terms "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}, ${CMAKE_MATCH_6}},\n")
  math(EXPR count "${count} + 1")
  if(CMAKE_MATCH_1 GREATER max_degree)
    set(max_degree ${CMAKE_MATCH_1})
  endif()
endforeach()
math(EXPR expected "${max_degree} * (${max_degree} + 3) / 2")
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${COF}: ${count} coefficient lines, ${expected} wanted for degree ${max_degree}")
endif()
file(WRITE ${OUT}.new
"// Written by cmake/wmm_coefficients.cmake from ${name} (${released}); do not edit.
#include \"engine/magnetic_coefficients.hpp\"

namespace vorn {
namespace {

// clang-format off
constexpr SphericalHarmonicTerm kTerms[${count}] = {
${terms}};
// clang-format on

constexpr MagneticModelCoefficients kModel{\"${name}\", ${epoch}, \"${released}\", ${max_degree}, kTerms};

}  // namespace

const MagneticModelCoefficients& WorldMagneticModel2025() { return kModel; }

}  // namespace vorn
")
# Only a changed table makes the engine build again.
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
