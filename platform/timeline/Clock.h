#pragma once

#include <chrono>
#include <cstdint>

namespace orvid {

/// Milliseconds since an arbitrary start. The stage takes its time from a clock given from
/// outside so that tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;
};

/// Real time, for the window and the driver.
class SteadyClock final : public Clock {
public:
    [[nodiscard]] std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

/// Time that moves only when told, for tests and the driver's ticks.
class ManualClock final : public Clock {
public:
    [[nodiscard]] std::int64_t nowMs() const override { return m_now; }
    void advance(std::int64_t ms) { m_now += ms; }
    void set(std::int64_t ms) { m_now = ms; }

private:
    std::int64_t m_now = 0;
};

} // namespace orvid
