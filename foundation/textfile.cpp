/*
 * Splits text lines into tokens, works on file names and their extensions, and reads and writes
 * text files. LineSplitter marks separators in a byte table and cuts a line into string views;
 * getList and TextFile::readLine copy those views into new containers that the caller owns.
 * Helpers that take a file name open their own stream and close it on return. ReplaceWholeFile
 * first checks the target with ObstacleToReplacing, then writes a temporary file in the same
 * folder and renames it over the target. fichero_salida and fichero_entrada are streams that keep
 * the name they were opened with.
 */
#include "foundation/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "foundation/errors.h"
#include "foundation/variant.h"

namespace Ondrel {

// Built before any entry point runs, in this order.
std::ofstream OutputFile;
std::ifstream InputFile;

// Used by LineSplitter whenever it is given null separators.
const char* const kDefaultSeparators = "\t ,\n";

// --- tokens -----------------------------------------------------------------

LineSplitter::LineSplitter(const char* separators) : runs_(separatorRunsSplitOnce()) {
  // The table is indexed by the byte read as unsigned char, so bytes above 127 land in slots 128
  // to 255 and never at a negative index.
  std::fill(std::begin(isSeparator_), std::end(isSeparator_), false);
  if (separators == nullptr) separators = kDefaultSeparators;
  for (const char* s = separators; *s != '\0'; ++s)
    isSeparator_[static_cast<unsigned char>(*s)] = true;
}

void LineSplitter::split(std::string_view line, std::vector<std::string_view>* out) const {
  out->clear();
  const char* begin = line.data();
  const char* end = begin + line.size();
  const char* start = begin;
  // Whether runs count as one is fixed when the splitter is built. In this mode "a,,b" gives "a"
  // and "b".
  if (runs_) {
    // Runs of separators count as one; no token is empty.
    for (const char* p = begin; p != end; ++p) {
      if (isSeparator_[static_cast<unsigned char>(*p)]) {
        if (p != start) out->emplace_back(start, static_cast<std::size_t>(p - start));
        start = p + 1;
      }
    }
    if (end != start) out->emplace_back(start, static_cast<std::size_t>(end - start));
    return;
  }
  // Every separator ends a token; a line feed or carriage return ends the
  // line.
  const char* p = begin;
  // In this mode "a,,b" gives "a", "" and "b", and ",a" gives "" and "a". A trailing separator
  // adds no empty token, so "a," gives only "a". An empty line, or one that starts with a line
  // feed, gives no token.
  bool lastWasSeparator = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (c == '\n' || c == '\r') break;
    lastWasSeparator = isSeparator_[static_cast<unsigned char>(c)];
    if (lastWasSeparator) {
      out->emplace_back(start, static_cast<std::size_t>(p - start));
      start = p + 1;
    }
  }
  if (p != begin && !lastWasSeparator)
    out->emplace_back(start, static_cast<std::size_t>(p - start));
}

namespace {

// The views point into the line, so each token is copied into a string of its own. The new
// container belongs to the caller.
Container<std::string, list>* split(const char* begin, const char* end,
                                    const char* separators) {
  auto* tokens = new Container<std::string, list>(',');
  std::vector<std::string_view> views;
  LineSplitter(separators).split(std::string_view(begin, static_cast<std::size_t>(end - begin)),
                                 &views);
  for (std::string_view v : views) tokens->insertElement(std::string(v));
  return tokens;
}

}  // namespace

Container<std::string, list>* getList(const char* line, const char* separators) {
  // A null line gives null, not an empty container.
  if (line == nullptr) return nullptr;
  return split(line, line + std::char_traits<char>::length(line), separators);
}

Container<std::string, list>* getList(const std::string& line, const char* separators) {
  return split(line.data(), line.data() + line.size(), separators);
}

// --- file names -------------------------------------------------------------

namespace {

// The position where the base name begins.
std::string::size_type baseStart(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The position of the point that begins the extension, npos when the base
// name has none.
std::string::size_type extensionPoint(const std::string& name) {
  std::string::size_type point = name.rfind('.');
  // A point inside a folder name is no extension: "a.b/c" has none. A leading point counts, so
  // ".rc" has the extension "rc".
  if (point == std::string::npos || point < baseStart(name)) return std::string::npos;
  return point;
}

}  // namespace

std::string ChangeExtension(const std::string& source, const std::string& extension) {
  std::string::size_type point = extensionPoint(source);
  if (point == std::string::npos) {
    std::cout << "Error in basic::ChangeExtension";
    end();
  }
  // "dir/data.csv" with "mas" gives "dir/data.mas".
  return source.substr(0, point) + "." + extension;
}

void requireExtension(const std::string& dataFile) {
  if (extensionPoint(dataFile) != std::string::npos) return;
  std::cout << "Error in basic::ChangeExtension, the data file " << dataFile
            << " has no extension: its metadata file is found by replacing the extension ("
            << RemoveDir(dataFile) << ".all would give " << RemoveDir(dataFile)
            << ".mas), so the data file needs one";
  end();
}

std::string GetFilePath(const std::string& path) { return path.substr(0, baseStart(path)); }

std::string GetFileExtension(const std::string& name) {
  std::string::size_type point = extensionPoint(name);
  return point == std::string::npos ? std::string() : name.substr(point + 1);
}

std::string RemoveDir(const std::string& path) { return path.substr(baseStart(path)); }

std::string GetFilename(const std::string& path) {
  std::string base = RemoveDir(path);
  // Cuts at the first point of the base name, not the last: "x/a.b.c" gives "a".
  return base.substr(0, base.find('.'));
}

std::string ChangeFilename(const std::string& name, const std::string& base) {
  return base + "." + GetFileExtension(name);
}

std::string AddFilename(const std::string& name, const std::string& suffix) {
  std::string::size_type point = extensionPoint(name);
  // "out" with "_2" gives "out_2"; "out.csv" gives "out_2.csv".
  if (point == std::string::npos) return name + suffix;
  return name.substr(0, point) + suffix + name.substr(point);
}

std::string AddFilename(const std::string& name, std::string& target,
                        const std::string& suffix) {
  target = AddFilename(name, suffix);
  return target;
}

bool HasThisExtension(const std::string& name, const std::string& extension,
                      unsigned short n) {
  // Only the first n characters are compared, so "csvx" matches "csv" when n is 3.
  return GetFileExtension(name).compare(0, n, extension, 0, n) == 0;
}

// --- files ------------------------------------------------------------------

bool CheckFile(const std::string& file, bool mustExist) {
  bool exists = existFile(file);
  // Existence that differs from mustExist is reported. Either way the result is whether the file
  // exists.
  if (exists != mustExist) ErrorFile().PrintMessage(file.c_str());
  return exists;
}

int GetTotalColumns(const std::string& file) {
  std::ifstream in(file.c_str(), std::ios::in | std::ios::binary);
  // The stream is opened in binary mode, and a byte-order mark is skipped before the first line is
  // read.
  if (in.is_open()) skipByteOrderMark(&in);
  if (!in.is_open() || in.peek() == std::char_traits<char>::eof())
    EmptyFile().PrintMessage(file.c_str());
  // The column count is the number of tokens on the first line, split at spaces, commas and tabs.
  Container<std::string, list>* tokens = getList(CaptureLine(&in), " ,\t");
  int columns = tokens->GetSize();
  delete tokens;
  return columns;
}

int GetLineLength(const std::string& file) {
  std::ifstream in;
  OpenInput(file, &in);
  // Counted from where the text begins, after a byte-order mark.
  const std::streamoff start = in.tellg();
  const std::string line = CaptureLine(&in);
  if (in.eof()) return static_cast<int>(line.size());
  // When the line ended before the end of the file, the result is how far the stream moved while
  // reading it, not the length of the returned text.
  return static_cast<int>(in.tellg() - start);
}

void NextLine(std::ifstream* in) {
  if (in->is_open()) CaptureLine(in);
}

void FileCopy(const std::string& source, const std::string& target) {
  std::ifstream in;
  OpenInputBytes(source, &in);
  std::ofstream out;
  OpenOutput(target, &out);
  out << in.rdbuf();
}

void FileAppend(const std::string& source, const std::string& target) {
  std::ifstream in;
  OpenInputBytes(source, &in);
  std::ofstream out;
  OpenOutputAdd(target, &out);
  out << in.rdbuf();
}

long GetFileSize(const std::string& file) {
  std::ifstream in(file.c_str(), std::ios::in | std::ios::binary);
  if (!in.is_open()) return -1;
  return getSize(&in);
}

namespace {

// The permissions a file created now gets: read and write for all, less the
// process's mask.
mode_t createdFileMode() {
  // The mask can only be read by setting it, so it is set to zero and put back at once. A mask of
  // 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

// Writes the whole text to the open descriptor.
bool writeAll(int fd, const std::string& text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, at, left);
    // An interrupted write is tried again. A partial write moves the start forward and writes the
    // rest.
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress is given an error code, so the caller always has one to
    // report.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The kind of a folder entry that is no regular file, with its article.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a fifo";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Whether a regular file of these permissions may be written: someone has
// the right to, and this process may.
bool mayBeWritten(const std::string& file, mode_t mode) {
  return (mode & static_cast<mode_t>(0222)) != 0 && access(file.c_str(), W_OK) == 0;
}

// The folder of a name as written: what comes before its last slash ("/"
// for a name right under the root), "." for a name without one.
std::string folderOf(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The name with its folder resolved (the name itself may not exist), or the
// name as it is when its folder cannot be resolved.
std::string resolvedFolder(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  char* resolved = realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return name;
  std::string path = resolved;
  std::free(resolved);
  if (path.empty() || path.back() != '/') path += '/';
  return path + base;
}

}  // namespace

FileObstacle ObstacleToReplacing(const std::string& file) {
  FileObstacle obstacle;
  auto found = [&](FileObstacle::Kind kind, const std::string& cause) {
    obstacle.kind = kind;
    obstacle.cause = cause;
    return obstacle;
  };
  auto system = [](int error) { return std::string(" (") + std::strerror(error) + ")"; };
  struct stat entry;
  // lstat judges a link itself, so the type and permission checks are made only for a name that is
  // not a link.
  const bool exists = lstat(file.c_str(), &entry) == 0;
  // Kept now because the later calls overwrite errno.
  const int lookError = exists ? 0 : errno;
  if (exists && !S_ISLNK(entry.st_mode)) {
    if (!S_ISREG(entry.st_mode))
      return found(FileObstacle::notAFile, "it is " + kindOf(entry.st_mode));
    if (!mayBeWritten(file, entry.st_mode)) return found(FileObstacle::readOnly, "it is read-only");
  }
  // The folder must take a file of a name of its own and the rename.
  const std::string folder = folderOf(file);
  const std::string itsFolder = "its folder " + folder;
  struct stat place;
  if (stat(folder.c_str(), &place) != 0) {
    if (errno == ENOENT) return found(FileObstacle::folder, itsFolder + " does not exist");
    if (errno == ENOTDIR) return found(FileObstacle::folder, itsFolder + " is not a folder");
    return found(FileObstacle::folder, itsFolder + " cannot be reached" + system(errno));
  }
  if (!S_ISDIR(place.st_mode)) return found(FileObstacle::folder, itsFolder + " is not a folder");
  // Creating the temporary file and renaming it need both write and search rights on the folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    if (errno == EACCES || errno == EROFS || errno == EPERM)
      return found(FileObstacle::folder, itsFolder + " is read-only");
    return found(FileObstacle::folder, itsFolder + " cannot be written" + system(errno));
  }
  // A missing file is no obstacle, since it will be created. Any other failure of the first look
  // is one.
  if (!exists && lookError != ENOENT)
    return found(FileObstacle::other, "it cannot be reached" + system(lookError));
  return obstacle;
}

bool ReplaceWholeFile(const std::string& file, const std::string& text, std::string* cause) {
  auto fail = [&](const std::string& why) {
    if (cause != nullptr) *cause = why;
    return false;
  };
  const FileObstacle obstacle = ObstacleToReplacing(file);
  if (obstacle.kind != FileObstacle::none) return fail(obstacle.cause);
  // The permissions of the file of the name, or of the regular file a link
  // names when it may be written; else those of a file created now.
  mode_t mode = createdFileMode();
  struct stat existing;
  if (stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      mayBeWritten(file, existing.st_mode))
    mode = existing.st_mode & static_cast<mode_t>(0777);
  // A name of its own in the same folder (so that the rename stays within
  // one file system): the file's name and six random characters, the
  // name cut short where that would be longer than a folder entry may be.
  const std::string::size_type slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  // Keeps the temporary name within one folder entry: a 255-character base is cut to 248, so with
  // ".XXXXXX" it is 255 again, taking 255 as the limit.
  if (base.size() + kSuffix > NAME_MAX) base.resize(NAME_MAX - kSuffix);
  std::string pattern = folder + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  // mkstemp fills in the six X characters and creates the file exclusively.
  if (fd < 0) return fail(std::string("creating it failed (") + std::strerror(errno) + ")");
  // (A file system without permissions keeps its own.)
  if (fchmod(fd, mode) != 0) errno = 0;
  const char* step = nullptr;
  int error = 0;
  if (!writeAll(fd, text)) {
    step = "writing it";
    error = errno;
  }
  // A failing close counts only when no earlier step failed, so the first error is the one
  // reported.
  if (close(fd) != 0 && step == nullptr) {
    step = "writing it";
    error = errno;
  }
  // rename replaces the target in one step, so readers see either the old file or the whole new
  // one.
  if (step == nullptr && std::rename(name.data(), file.c_str()) != 0) {
    step = "putting it in place";
    error = errno;
  }
  if (step != nullptr) {
    // After any failed step the temporary file is removed and the target is left as it was.
    unlink(name.data());
    return fail(std::string(step) + " failed (" + std::strerror(error) + ")");
  }
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  // Two names for one file share both the device and the inode number.
  if (firstExists && secondExists)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstExists || secondExists) return false;
  // When neither exists, the names are compared with their folders resolved, so "./out.txt" and
  // "out.txt" in the current folder are the same.
  return resolvedFolder(a) == resolvedFolder(b);
}

long getSize(std::ifstream* in) {
  // The flags are cleared so the seek works after the end was reached. The stream is left at the
  // start, not where it was.
  in->clear();
  in->seekg(0, std::ios::end);
  long size = static_cast<long>(in->tellg());
  in->clear();
  in->seekg(0, std::ios::beg);
  return size;
}

int GetStringLinePosition(const std::string& file, const std::string& pattern) {
  std::ifstream in;
  OpenInput(file, &in);
  int position = 0;
  while (anotherLineFollows(&in)) {
    if (CaptureLine(&in).find(pattern) != std::string::npos) return position;
    ++position;
  }
  // The result is the zero-based line index of the first match; with no match it is the number of
  // lines read.
  return position;
}

int print(const std::string& file) {
  TextFile text(file, true);
  return text.print();
}

// --- texts ------------------------------------------------------------------

Container<int, list>* getNumbers(const std::string& text) {
  auto* numbers = new Container<int, list>(',');
  std::string::size_type start = 0;
  // The loop runs once past the last comma, so the final token is read. An empty text gives one
  // empty token, which is skipped.
  while (start <= text.size()) {
    std::string::size_type comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string token = text.substr(start, comma - start);
    start = comma + 1;
    if (token.empty()) continue;
    std::string::size_type colon = token.find(':');
    if (colon == std::string::npos) {
      // A token that is not a number reads as 0 through atoi.
      numbers->insertElement(std::atoi(token.c_str()));
      continue;
    }
    if (token.find(':', colon + 1) != std::string::npos) {
      std::cout << "Error in argument, character ':' is allowed only once\n";
      end();
    }
    int first = std::atoi(token.substr(0, colon).c_str());
    int last = std::atoi(token.substr(colon + 1).c_str());
    // "1,3:5" gives 1, 3, 4 and 5. A range whose first number is larger gives nothing. The counter
    // is a long, so a range ending at INT_MAX stops instead of wrapping.
    for (long i = first; i <= last; ++i) numbers->insertElement(static_cast<int>(i));
  }
  return numbers;
}

void splitword(std::string& word, std::string& text, char c) {
  std::string::size_type at = text.find(c);
  if (at == std::string::npos) {
    word = text;
    text.clear();
  } else {
    word = text.substr(0, at);
    text.erase(0, at + 1);
  }
}

std::string CopyWithoutChar(const std::string& source, char c) {
  std::string target;
  target.reserve(source.size());
  for (char x : source)
    if (x != c) target.push_back(x);
  return target;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || from.size() > text.size()) return;
  // Matches are replaced from the end backwards, and the next search starts before the replaced
  // one, so inserted text is never searched again. "aaa" with "aa" replaced by "b" becomes "ab".
  std::string::size_type pos = text.size() - from.size();
  while (true) {
    pos = text.rfind(from, pos);
    if (pos == std::string::npos) return;
    text.replace(pos, from.size(), to);
    if (pos < from.size()) return;
    pos -= from.size();
  }
}

// --- TextFile ---------------------------------------------------------------

TextFile::TextFile(const std::string& file, bool reading)
    : name_(file), totalLines_(GetTotalLines(file)), reading_(reading) {
  if (reading_) {
    OpenInput(name_, &in_);
  } else {
    OpenOutput();
  }
}

TextFile::~TextFile() {
  if (reading_) {
    in_.close();
  } else {
    out_.close();
  }
}

void TextFile::OpenOutput() { Ondrel::OpenOutput(name_, &out_); }

bool TextFile::eof() { return in_.peek() == std::char_traits<char>::eof(); }

Container<std::string, list>* TextFile::readLine(const char* separators) {
  // Reading past the end is a fatal error, not an empty result.
  if (eof()) {
    std::cout << "Error in TextFile::readLine. End of File";
    end();
  }
  Container<std::string, list>* tokens = getList(CaptureLine(&in_), separators);
  // A line with no tokens gives null. Any other result is a new container that the caller deletes.
  if (tokens->GetSize() == 0) {
    delete tokens;
    return nullptr;
  }
  return tokens;
}

int TextFile::print() {
  for (int i = 0; i < totalLines_; ++i) {
    // Each counted line prints its tokens through the container's stream operator, followed by a
    // line feed. A line with no tokens prints only the line feed.
    Container<std::string, list>* tokens = readLine("\t ,\n\r");
    if (tokens != nullptr) {
      std::cout << *tokens;
      delete tokens;
    }
    std::cout << "\n";
  }
  return totalLines_;
}

// --- named streams ----------------------------------------------------------

fichero_salida::~fichero_salida() {
  if (is_open()) close();
}

void fichero_salida::openAs(const std::string& file, std::ios::openmode mode) {
  // The name is stored before opening, so it is set even when the open fails.
  name_ = file;
  open(file.c_str(), mode);
  if (!is_open() || fail()) ErrorFile().PrintMessage(file.c_str());
}

void fichero_salida::abrir(const std::string& file) {
  openAs(file, std::ios::out | std::ios::trunc);
}

void fichero_salida::abrir_truncando(const std::string& file) {
  openAs(file, std::ios::out | std::ios::trunc);
}

void fichero_salida::anadir(const std::string& file) {
  openAs(file, std::ios::out | std::ios::app);
}

void fichero_entrada::abrir(const std::string& file) {
  name_ = file;
  if (!existFile(file)) {
    std::cout << "Error, fichero " << file << " no existe";
    stop();
  }
  // Binary mode keeps carriage returns in what is read. saved_ records the starting position for
  // taman.
  open(file.c_str(), std::ios::in | std::ios::binary);
  if (!is_open() || fail()) {
    std::cout << "No se puede abrir el archivo.";
    stop();
  }
  saved_ = tellg();
}

unsigned long fichero_entrada::taman() {
  // The current position is saved and restored at the end, so counting leaves reading where it
  // was.
  saved_ = tellg();
  clear();
  seekg(0, std::ios::beg);
  unsigned long ends = 0;
  if (get() != std::char_traits<char>::eof()) {
    // A carriage return ends a line when no line feed follows it.
    int last = 0;
    for (int c = get(); c != std::char_traits<char>::eof(); c = get()) {
      if (c == '\n' || (last == '\r' && c != '\n')) ++ends;
      last = c;
    }
    if (last == '\r') ++ends;
  }
  clear();
  seekg(saved_);
  lines_ = ends;
  return ends;
}

void fichero_entrada::ir(unsigned a, unsigned b) {
  // Moves a times b bytes forward from the current position. The product is taken as a stream
  // offset, so it does not wrap as an unsigned value would.
  seekg(static_cast<std::streamoff>(a) * static_cast<std::streamoff>(b), std::ios::cur);
}

void fichero_entrada::fin_de_linea() {
  // Skips the rest of the current line when the stream is open.
  if (is_open()) CaptureLine(this);
}

}  // namespace Ondrel
