// Reading text lines and opening input files.
#ifndef ONDREL_FOUNDATION_LINES_H
#define ONDREL_FOUNDATION_LINES_H

#include <fstream>
#include <string>

namespace Ondrel {

// Reads the next line of the stream, up to the next line feed (consumed, not
// kept).  One carriage return before the line feed is dropped.  A stream
// that is not open writes "Error in CaptureLine" and ends the process.
std::string CaptureLine(std::ifstream* in);

// True when the file status query for the name succeeds.
bool existFile(const std::string& file);

// Opens the file for reading.  A name that does not exist ends the process
// with the ErrorFile message for the name; a file from which no character
// can be read ends it with the EmptyFile message.
void OpenInput(const std::string& file, std::ifstream* in);

}  // namespace Ondrel

#endif
