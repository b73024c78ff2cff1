#pragma once

namespace orvid {

/// A service with work in the background (transfers, probes) that the loop drives.
class Pollable {
public:
    virtual ~Pollable() = default;
    /// Whether anything runs now.
    [[nodiscard]] virtual bool active() const = 0;
    /// Does the work that is ready, waiting up to `timeoutMs` for some (0: no waiting).
    /// Results are posted to the loop's queue, not delivered from here.
    virtual void poll(int timeoutMs) = 0;
};

} // namespace orvid
