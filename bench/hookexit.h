#pragma once

namespace Quorvanel {

// The exit status with which a preloaded hook ends a program at its first
// expose; the benchmark tells a measured run from a failed one by it.
inline constexpr int ExposedExit = 42;

} // namespace Quorvanel
