// Lines left open on standard output.
//
// Some output leaves its line open for whatever comes next: brisel's
// progress lines, the cut points of -v=D and pravik's accuracy lines begin
// with a line feed and end without one.  What follows may be more of a
// successful run's output, whose bytes must stay as written, or a failure
// message, which must start on a line of its own.  So, while such a line is
// open, output that does not begin with a line feed is held back until it is
// known which of the two it is:
//   - a failure (fail() and outOfMemory() in errors.cpp) writes a line feed
//     and then the held output, so the message starts on its own line;
//   - a step that knows the run goes on releases it unchanged
//     (releaseHeldOutput), and so does the end of a successful run.
// Output that begins with a line feed ends the open line: while nothing is
// held it is written at once; once something is held, everything after it
// is held too, so that its order is kept.
//
// Only what is written through std::cout is held (the C library's printf
// goes past it).  Holding is in place once the program has called
// holdOpenLines; before, the other calls do nothing, and output goes as it
// is written.
#ifndef ONDREL_FOUNDATION_OPEN_LINE_H
#define ONDREL_FOUNDATION_OPEN_LINE_H

namespace Ondrel {

// Puts the holding in place for the rest of the process (the programs call
// it first thing).  At the end of the process anything held is written
// unchanged, and a line left open that nothing continued gets its line
// feed.
void holdOpenLines();

// The output written last is a line left open: when it did not end its
// line, the output that follows is held unless it begins with a line feed.
void leaveLineOpen();

// The run goes on: writes the held output unchanged, and the line is no
// longer open once something continued it.
void releaseHeldOutput();

// Output written past std::cout (the C library's printf) follows: writes
// the held output unchanged, and the open line counts as continued.
void continueOutsideStream();

// A failure message follows, to start on a line of its own: when the output
// written so far (held output included) ends inside a line, a line feed is
// written.  Only a failure calls it, so the outputs that a successful run
// ends without a line feed keep their bytes.
void startFailureLine();

// A failure ends the process: writes a line feed and the held output, and
// flushes standard output.  Writes nothing when nothing is held.  Allocates
// nothing.
void writeHeldOutputOfFailure();

}  // namespace Ondrel

#endif
