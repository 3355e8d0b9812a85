// Reading text lines, counting them, and opening files with the library's
// error messages.
#ifndef ONDREL_FOUNDATION_LINES_H
#define ONDREL_FOUNDATION_LINES_H

#include <fstream>
#include <string>

namespace Ondrel {

// Reads the next line of the stream, up to the next line feed (consumed, not
// kept).  One carriage return before the line feed is dropped; every other
// byte, 0xFF included, is kept.  A last line without a line feed is read
// whole.  A stream that is not open writes "Error in CaptureLine" and ends
// the process.
std::string CaptureLine(std::ifstream* in);

// The number of lines of the file before its first empty line (a line that
// begins with a line feed or a carriage return).  A last line without a line
// feed counts.  The file is opened with OpenInput.
int GetTotalLines(const std::string& file);

// Whether another line is to be read from the stream: at least one
// character remains, and it is not the lone line feed (or carriage return)
// that ends the file.  The stream is left where it was.
bool anotherLineFollows(std::ifstream* in);

// True when the file status query for the name succeeds.
bool existFile(const std::string& file);

// Opens the file for reading.  A name that does not exist ends the process
// with the ErrorFile message for the name; a file from which no character
// can be read ends it with the EmptyFile message.
void OpenInput(const std::string& file, std::ifstream* in);

// Opens the file for writing, created or truncated.  A file that cannot be
// opened ends the process with the ErrorFile message for the name.
void OpenOutput(const std::string& file, std::ofstream* out);

// Opens the file for appending, created when missing.  A file that cannot be
// opened ends the process with the ErrorFile message for the name.
void OpenOutputAdd(const std::string& file, std::ofstream* out);

}  // namespace Ondrel

#endif
