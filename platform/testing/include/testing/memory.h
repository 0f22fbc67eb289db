// Resident memory of this process, for the benchmarks' per-row counters.
#pragma once

namespace vael::testing {

// Highest resident size the process has reached, in bytes.
double PeakRssBytes();
// Resident size now, in bytes.
double CurrentRssBytes();

}  // namespace vael::testing
