// Legacy/ResolutionDriver.h: the resolution driver, which runs the phases asked for.
#ifndef KESTRUM_RESOLUTIONDRIVER_H
#define KESTRUM_RESOLUTIONDRIVER_H

// Run_Analysis: runs pre-processing, processing and post-processing as RunOpt asks.
// Errors: "Missing Resolution", "Unknown Resolution (%s)", "Unknown PostOperation (%s)".
int Run_Analysis();

#endif
