#pragma once

// Hash-based value noise shared by the painters. It is our own rather than a library's,
// so the pictures come out the same on every machine and library version.

#include <cstdint>

namespace pictures {

// Well-mixed bits for one lattice point.
std::uint32_t hashBits(int x, int y, std::uint32_t seed);

// A value for one lattice point, in [0, 1).
double latticeNoise(int x, int y, std::uint32_t seed);

// 3t² - 2t³: eases in and out so that noise has no creases at lattice lines.
double smoothStep(double t);

// Smoothly interpolated lattice values, in [0, 1).
double valueNoise(double x, double y, std::uint32_t seed);

// Octaves of value noise, each about twice as fine and half as strong, in [0, 1).
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);

} // namespace pictures
