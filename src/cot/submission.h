#pragma once

namespace zorpcot {

struct RunContext;

// PIDOCOT: the submission stage. Writes the request file and its copy, posts the request
// file to the service and saves the answer, then interprets the answer and writes the result
// lines. False when the batch is refused, the connection fails, or no shipment was accepted
// or reprocessed; every failure has been reported where it happened.
bool PIDOCOT(RunContext& run);

}  // namespace zorpcot
