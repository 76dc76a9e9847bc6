#pragma once

namespace zorpcot {

// Makes standard input, output and error safe for a run that nobody may be watching: a stream
// closed at start is opened on the null device (so that no file the run opens later takes its
// place and receives console notices), and writing to a pipe whose reader has gone fails
// instead of ending the process. Called once, first thing in main.
void secure_standard_streams();

}  // namespace zorpcot
