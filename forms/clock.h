/*
 * Supplies milliseconds from a monotonic source behind one virtual method. SteadyClock counts from
 * its own construction, so its first readings are near zero; ManualClock starts at 0 and moves
 * only when advance is called.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace forms {

// Milliseconds on a monotonic clock; tests step a ManualClock instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::int64_t nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    std::int64_t nowMs() const override { return m_now; }
    void advance(std::int64_t ms) { m_now += ms; }

private:
    std::int64_t m_now = 0;
};

} // namespace forms
