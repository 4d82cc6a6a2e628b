/*
 * Produces repeatable value noise: hashBits mixes a lattice point and seed into 32 bits,
 * latticeNoise scales them to [0, 1), valueNoise blends the four surrounding lattice values with
 * smoothStep weights, and fractalNoise averages several octaves.
 */
#include "noise.h"

#include <cmath>

namespace pictures {

std::uint32_t hashBits(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<std::uint32_t>(x) * 0x9E3779B1u;
    h = (h ^ (h >> 16)) * 0x7FEB352Du;
    h ^= static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0x846CA68Bu;
    return h ^ (h >> 16);
}

double latticeNoise(int x, int y, std::uint32_t seed)
{
    // Dividing by 2^32 keeps even the largest hash, 4294967295, just below 1.
    return hashBits(x, y, seed) / 4294967296.0;
}

double smoothStep(double t)
{
    return t * t * (3 - 2 * t);
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    // floor rather than truncation, so -0.3 falls in cell -1 with fraction 0.7 and noise stays
    // continuous across zero.
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = smoothStep(x - x0);
    const double fy = smoothStep(y - y0);
    const double top = std::lerp(latticeNoise(x0, y0, seed), latticeNoise(x0 + 1, y0, seed), fx);
    const double bottom = std::lerp(latticeNoise(x0, y0 + 1, seed), latticeNoise(x0 + 1, y0 + 1, seed), fx);
    return std::lerp(top, bottom, fy);
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves)
{
    double sum = 0, amplitude = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * valueNoise(x, y, seed + 101u * octave);
        total += amplitude;
        // Not exactly 2, so the octaves' lattice lines do not fall on each other.
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1): three octaves weigh 1 + 0.5 +
    // 0.25 = 1.75.
    return sum / total;
}

} // namespace pictures
