// Text files: splitting lines into tokens, the line-by-line reader
// TextFile, the named output and input streams, file-name handling and
// small file utilities.
#ifndef ONDREL_FOUNDATION_TEXTFILE_H
#define ONDREL_FOUNDATION_TEXTFILE_H

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/container.h"
#include "foundation/lines.h"

namespace Ondrel {

// The separators used when none are given: tab, blank, comma, line feed.
extern const char* const kDefaultSeparators;

// --- tokens -----------------------------------------------------------------

// Splits lines into tokens by the rules of getList below, as views into the
// line: the one splitter behind getList and the data-file readers.
class LineSplitter {
 public:
  // Null separators: kDefaultSeparators.  The program variant is read once,
  // here.
  explicit LineSplitter(const char* separators);
  // The tokens of one line (its line end already removed) into out; an
  // empty result means the line gives none.
  void split(std::string_view line, std::vector<std::string_view>* out) const;

 private:
  bool isSeparator_[256];
  bool runs_;
};

// The tokens of one line, in a new list (separator ',') that the caller
// frees; a null line gives null and null separators mean kDefaultSeparators.
// In pravik, every separator ends a token (two in a row give an empty token
// between them, a leading one an empty first token, a trailing one nothing)
// and a line feed or carriage return ends the line.  In brisel and
// pravik-early (see variant.h) runs of separators count as one, no token is
// ever empty, and only separators split the line.
Container<std::string, list>* getList(const char* line, const char* separators);
Container<std::string, list>* getList(const std::string& line, const char* separators);

// --- file names -------------------------------------------------------------
// The extension of a name is what follows the last point of its base name
// (the part after the last '/'); a point in a directory name never counts.

// source with its extension replaced by `extension`.  A base name without a
// point writes "Error in basic::ChangeExtension" and ends the process.
std::string ChangeExtension(const std::string& source, const std::string& extension);

// The side files of a data set (its metadata file first) are named after
// the data file by ChangeExtension: a data file whose base name has no
// point writes "Error in basic::ChangeExtension, the data file <name> has no
// extension: ..." and ends the process.  The programs check it before they
// derive any name.
void requireExtension(const std::string& dataFile);

// Everything up to and including the last '/', or "" when there is none.
std::string GetFilePath(const std::string& path);

// The extension of the name; "" when its base name has no point.
std::string GetFileExtension(const std::string& name);

// The part after the last '/' (the whole path when there is none).
std::string RemoveDir(const std::string& path);

// The base name up to its first point.
std::string GetFilename(const std::string& path);

// base, ".", and the extension of name.
std::string ChangeFilename(const std::string& name, const std::string& base);

// name without its extension, then suffix, ".", and the extension (no point
// is added when the name has no extension).
std::string AddFilename(const std::string& name, const std::string& suffix);
// The same, stored in target as well as returned.
std::string AddFilename(const std::string& name, std::string& target,
                        const std::string& suffix);

// Whether the first n characters of the name's extension equal those of
// extension.
bool HasThisExtension(const std::string& name, const std::string& extension,
                      unsigned short n);

// --- files ------------------------------------------------------------------

// With true: true when the file exists, else the ErrorFile message ends the
// process.  With false: false when it does not exist, else the ErrorFile
// message ends the process.
bool CheckFile(const std::string& file, bool mustExist);

// The number of tokens of the first line, split at blank, comma and tab (a
// byte-order mark at the start of the file is not read, as with OpenInput).
// A file that is empty or cannot be read ends with the EmptyFile message.
int GetTotalColumns(const std::string& file);

// The number of characters of the first line, its line end included (a
// byte-order mark before it not counted).
int GetLineLength(const std::string& file);

// Skips the rest of the current line and its line end.
void NextLine(std::ifstream* in);

// Copies the source file, byte for byte, into the target (created or
// truncated).
void FileCopy(const std::string& source, const std::string& target);

// Appends the source file, byte for byte, to the target.
void FileAppend(const std::string& source, const std::string& target);

// The size of the file in bytes, -1 when it cannot be opened.
long GetFileSize(const std::string& file);

// What keeps ReplaceWholeFile from putting a text in place of a file, as far
// as can be told without writing anything.  `cause` says it in words that
// follow the file's name and a colon: "it is read-only", "it is a
// directory" (a fifo, a character device, a block device, a socket, "not a
// regular file"), "its folder F is read-only", "its folder F does not
// exist", "its folder F is not a folder" (F the name's folder as written,
// "." for a name without one), or what else is wrong with the system's
// words in parentheses.
//   - An existing regular file is read-only when no one may write it by its
//     permissions, whoever runs the program (root too: whoever took the
//     rights away wants the file kept), or when this process may not write
//     it.
//   - A symbolic link is no obstacle: the rename replaces the link and leaves
//     the file it points at alone.
//   - The folder must let this process create files in it (root may create
//     files in any folder of a file system not mounted read-only).
struct FileObstacle {
  enum Kind { none, readOnly, notAFile, folder, other };
  Kind kind = none;
  std::string cause;
};
FileObstacle ObstacleToReplacing(const std::string& file);

// Makes the text the whole content of the file: it is written to a new file
// of a name of its own beside it (in the same folder), closed and checked,
// and then renamed onto the file's name, so that the name holds either what
// it held before or the whole text, never a part of it, and two programs
// writing the same name at once never mix their texts.  A file of the name
// keeps its permissions; a new one, or one that replaces a symbolic link,
// gets those of a file created there (a link to a regular file that may be
// written lends that file's).  Nothing is replaced where ObstacleToReplacing
// finds an obstacle.  False when the text could not be put in place; nothing
// of the attempt is then left behind, and `cause`, when given, receives why
// in the words of ObstacleToReplacing or as "creating it failed (...)",
// "writing it failed (...)" or "putting it in place failed (...)" with the
// system's words.
bool ReplaceWholeFile(const std::string& file, const std::string& text,
                      std::string* cause = nullptr);

// Whether the two names are one file: the same device and inode when both
// exist; when neither does, the same path once the folder of each is
// resolved (so "./d.ttt" and "d.ttt" are one file).
bool SameFile(const std::string& a, const std::string& b);

// The size of the open file in bytes; the read position returns to the start.
long getSize(std::ifstream* in);

// The 0-based number of the first line that contains pattern, or the number
// of lines read when none does.
int GetStringLinePosition(const std::string& file, const std::string& pattern);

// Writes the tokens of every counted line of the file (see TextFile::print);
// returns the number of lines.
int print(const std::string& file);

// --- texts ------------------------------------------------------------------

// A new integer list (separator ',') from a text of numbers and ranges split
// at commas: "a" adds a, "a:b" adds a, a + 1, ..., b (nothing when b < a).
// A token with more than one ':' writes "Error in argument, character ':' is
// allowed only once\n" and ends the process.
Container<int, list>* getNumbers(const std::string& text);

// word becomes text up to the first c; text keeps what follows that c (it
// becomes empty when there is no c).
void splitword(std::string& word, std::string& text, char c);

// source without the character c.
std::string CopyWithoutChar(const std::string& source, char c);

// Replaces every occurrence of from in text, searching backwards from the
// end, so no replacement is searched again.
void replaceAll(std::string& text, const std::string& from, const std::string& to);

// --- TextFile ---------------------------------------------------------------

// A text file read (or written) line by line.  Its lines are counted with
// GetTotalLines when it is built, in both modes, so the file must exist and
// hold data.
class TextFile {
 public:
  TextFile(const std::string& file, bool reading);
  ~TextFile();

  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int getTotalLines() const { return totalLines_; }

  // The tokens of the next line (getList with the separators), in a new list
  // the caller frees, or null when the line gives no token.  At the end of
  // the file it writes "Error in TextFile::readLine. End of File" and ends
  // the process.
  Container<std::string, list>* readLine(const char* separators);

  // True when no further character can be read.
  bool eof();

  // Writes the tokens of each counted line (separators "\t ,\n\r", joined by
  // ',') and "\n" to standard output; returns the number of lines.
  int print();

  const std::string& GetName() const { return name_; }

 private:
  void OpenOutput();

  std::string name_;
  std::ifstream in_;
  std::ofstream out_;
  int totalLines_;
  bool reading_;
};

// --- named streams ----------------------------------------------------------

// An output file stream that keeps its file name.  Opening a file that
// cannot be written ends the process with the ErrorFile message.
class fichero_salida : public std::ofstream {
 public:
  fichero_salida() = default;
  virtual ~fichero_salida();

  // Created or truncated.
  void abrir(const std::string& file);
  void abrir_truncando(const std::string& file);
  // Appended to.
  void anadir(const std::string& file);

  const std::string& GetName() const { return name_; }

 private:
  void openAs(const std::string& file, std::ios::openmode mode);

  std::string name_;
};

// An input file stream that keeps its file name, a line count and a saved
// read position.
class fichero_entrada : public std::ifstream {
 public:
  fichero_entrada() = default;

  // A missing file writes "Error, fichero <name> no existe" and ends the
  // process; a file that cannot be opened writes "No se puede abrir el
  // archivo." and ends the process.
  void abrir(const std::string& file);

  // The number of line ends after the first character; the read position
  // returns to where it was.
  unsigned long taman();

  // Moves the read position forward by a × b characters.
  void ir(unsigned a, unsigned b);

  // Skips the rest of the current line.
  void fin_de_linea();

  bool existefichero(const std::string& file) { return existFile(file); }

  const std::string& GetName() const { return name_; }

 private:
  std::string name_;
  unsigned long lines_ = 0;
  std::streampos saved_ = 0;
};

// The process-wide streams: the decision tree writes its case file through
// OutputFile; InputFile is never opened.
extern std::ofstream OutputFile;
extern std::ifstream InputFile;

}  // namespace Ondrel

#endif
