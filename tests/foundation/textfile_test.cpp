// Text files: line reading, line counting, tokenising (both splitting
// rules), file names, the line reader TextFile and the named streams.
#include "foundation/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/files.h"
#include "foundation/variant.h"
#include "support/child.h"
#include "support/programs.h"

using namespace Ondrel;
using OndrelTest::expectExits;
using OndrelTest::runInChild;

namespace {

// The process id in the name keeps concurrent test runs from sharing files.
std::string tempFile(const std::string& name) {
  return ::testing::TempDir() + "ondrel_textfile_" + std::to_string(getpid()) + "_" + name;
}

// Binary mode writes each line end exactly as given, with no translation.
void writeFile(const std::string& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Copies the tokens from first node to last; the caller keeps ownership of the list.
std::vector<std::string> tokensOf(Container<std::string, list>* l) {
  std::vector<std::string> out;
  for (auto* n = l->GetFirst(); n != nullptr; n = n->next) out.push_back(n->element);
  return out;
}

// getList allocates the list, so it is deleted here; null separators select the default set.
std::vector<std::string> split(const std::string& line, const char* separators = nullptr) {
  Container<std::string, list>* l = getList(line, separators);
  std::vector<std::string> out = tokensOf(l);
  delete l;
  return out;
}

using Tokens = std::vector<std::string>;

// Every test leaves the process-wide program setting as it found it.
class TextFileTest : public ::testing::Test {
 protected:
  // Some tests change the process-wide variant, so each test ends by restoring Pravik whatever
  // happened in its body.
  void TearDown() override { setProgramVariant(ProgramVariant::Pravik); }
};

}  // namespace

// A line ends with LF, CR LF or CR alone; a line is what a line end closes,
// and the text after the last line end when there is any.  The lines read
// one by one (CaptureLine while anotherLineFollows) and those a scan of the
// whole stream hands over (in blocks of every small size, so that a line end
// falls across two blocks) are these, every other byte kept.
TEST_F(TextFileTest, LinesEndWithALineFeedACarriageReturnOrBoth) {
  // Each case pairs the file's bytes with the lines expected from it, line ends removed.
  const std::vector<std::pair<std::string, Tokens>> cases = {
      {"1\n1\n1\n1\n\n", {"1", "1", "1", "1", ""}},
      {"1\r\n1\r\n1\r\n1\r\n\r\n", {"1", "1", "1", "1", ""}},
      {"1\r1\r1\r1\r\r", {"1", "1", "1", "1", ""}},
      {"1\n2\n", {"1", "2"}},  // no empty line after the last line end
      {"1\n2", {"1", "2"}},
      {"1,p\r2,q\r", {"1,p", "2,q"}},
      {"\n", {""}},
      {"\r", {""}},
      {"\r\n", {""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb\r\n", {"a", "", "b"}},
      {"ab\r\r\n", {"ab", ""}},
      {"abc\r\n\r\nx\xffy\n\xff\nlast", {"abc", "", "x\xffy", "\xff", "last"}},
  };
  std::string file = tempFile("capture.txt");
  for (const auto& [text, lines] : cases) {
    writeFile(file, text);
    std::ifstream in(file, std::ios::binary);
    Tokens read;
    while (anotherLineFollows(&in)) read.push_back(CaptureLine(&in));
    EXPECT_EQ(read, lines) << text;
    // Blocks of one to four bytes make a CR LF pair straddle two blocks; 1 << 22 reads each file
    // in one block.
    for (std::size_t block : std::vector<std::size_t>{1, 2, 3, 4, std::size_t{1} << 22}) {
      std::ifstream again(file, std::ios::binary);
      Tokens scanned;
      scanLines(
          &again,
          [&scanned](const char* begin, const char* end) {
            scanned.emplace_back(begin, end);
            return true;
          },
          block);
      EXPECT_EQ(scanned, lines) << text << " in blocks of " << block;
    }
  }
  std::remove(file.c_str());

  // A stream that was never opened makes CaptureLine end the child with status 1.
  auto r = runInChild([] {
    std::ifstream closed;
    CaptureLine(&closed);
  });
  EXPECT_EQ(r.out, "Error in CaptureLine");
  EXPECT_EQ(r.status, 1);
}

TEST_F(TextFileTest, GetTotalLinesStopsAtTheFirstEmptyLineAndCountsAnUnterminatedLast) {
  struct Case {
    std::string content;
    int lines;
  };
  // The count stops at the first empty line, so "\nabc\n" gives 0. In the cases of 65535 bytes,
  // the CR is the block's last byte and its LF is the next block's first, which must still count
  // as one line end.
  const std::vector<Case> cases = {
      {"a\nb\n", 2},
      {"a\nb", 2},  // the unterminated last line counts
      {"a\n\nb\n", 1},
      {"a", 1},
      {"a\r\nb\r\n", 2},
      {"a\r\n\r\nb\r\n", 1},  // a line of a carriage return alone is empty
      {"a\rb\r", 2},
      {"a\rb", 2},
      {"a\r\rb", 1},
      {"a\n\rb\n", 1},
      {"\xff\n\xff", 2},      // 0xFF is data, not the end of the file
      {"\nabc\n", 0},
      {std::string(100000, 'x') + "\n" + std::string(70000, 'y') + "\nz", 3},
      // Across the end of the first block read.
      {std::string(65535, 'x') + "\r\nb", 2},
      {std::string(65535, 'x') + "\r\r\nb", 1},
  };
  std::string file = tempFile("count.txt");
  for (const Case& c : cases) {
    writeFile(file, c.content);
    // Only the first 20 characters name a failing case, to keep the output short for the long
    // contents.
    EXPECT_EQ(GetTotalLines(file), c.lines) << c.content.substr(0, 20);
  }
  std::remove(file.c_str());
}

TEST_F(TextFileTest, OpenInputEndsOnMissingOrEmptyFile) {
  std::string empty = tempFile("empty.txt");
  writeFile(empty, "");
  auto r = runInChild([&] {
    std::ifstream in;
    // An existing but empty file ends the run with the "does not have data" message, which names
    // the file without quotes.
    OpenInput(empty, &in);
  });
  EXPECT_EQ(r.out, "\nFile " + empty + " does not have data.\n");
  EXPECT_EQ(r.status, 1);
  std::remove(empty.c_str());

  // A missing file quotes its name in the message, unlike the empty-file case.
  r = runInChild([] { GetTotalLines("/nonexistent/data.txt"); });
  EXPECT_EQ(r.out,
            "\nFile \"/nonexistent/data.txt\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(TextFileTest, OutputThatCannotBeOpenedIsAnError) {
  const std::string bad = "/nonexistent/out.txt";
  const std::string message =
      "\nFile \"" + bad + "\" does not exist, is damaged or cannot be created.\n";
  // Each opener runs in its own child; all five give the same message and status for a path in a
  // folder that does not exist.
  expectExits({
      {"OpenOutput", [&] { std::ofstream out; OpenOutput(bad, &out); }, message},
      {"OpenOutputAdd", [&] { std::ofstream out; OpenOutputAdd(bad, &out); }, message},
      {"abrir", [&] { fichero_salida out; out.abrir(bad); }, message},
      {"abrir_truncando", [&] { fichero_salida out; out.abrir_truncando(bad); }, message},
      {"anadir", [&] { fichero_salida out; out.anadir(bad); }, message},
  });

  std::string file = tempFile("salida.txt");
  {
    fichero_salida out;
    out.abrir(file);
    out << "one\n";
  }
  {
    fichero_salida out;
    // anadir appends to what abrir wrote, and GetName returns the name as given.
    out.anadir(file);
    EXPECT_EQ(out.GetName(), file);
    out << "two\n";
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\ntwo\n");
  std::remove(file.c_str());
}

TEST_F(TextFileTest, EverySeparatorEndsAToken) {
  struct Case {
    std::string line;
    const char* separators;
    Tokens tokens;
  };
  // By default, every separator ends a token, so two in a row give an empty token; a trailing
  // separator adds no empty token unless it is the only character. A CR or LF ends the line and
  // drops the rest.
  const std::vector<Case> cases = {
      {"", nullptr, {}},
      {"12 34", nullptr, {"12", "34"}},
      {"12  34", nullptr, {"12", "", "34"}},
      {"a, b", nullptr, {"a", "", "b"}},
      {"a,,b", nullptr, {"a", "", "b"}},
      {",a", nullptr, {"", "a"}},
      {"a,", nullptr, {"a"}},
      {",", nullptr, {""}},
      {"a\tb", nullptr, {"a", "b"}},
      {"a\rb", nullptr, {"a"}},  // a carriage return ends the line
      {"a\nb", nullptr, {"a"}},
      {"\rabc", nullptr, {}},
      {"\nabc", nullptr, {}},
      {"a,?,\xff", nullptr, {"a", "?", "\xff"}},
      {"a;b c", ";", {"a", "b c"}},
      {"a b\r", "\t ,\n\r", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.line, c.separators), c.tokens) << c.line;

  // A null line gives a null list, not an empty one.
  EXPECT_EQ(getList(static_cast<const char*>(nullptr), nullptr), nullptr);
  Container<std::string, list>* l = getList("x y", nullptr);
  EXPECT_EQ(tokensOf(l), (Tokens{"x", "y"}));
  // Lists from getList use ',' as their own separator.
  EXPECT_EQ(l->GetSeparator(), ',');
  delete l;
}

// In these variants a run of separators counts as one, leading and trailing runs give nothing, LF
// separates tokens, and CR is kept as data.
TEST_F(TextFileTest, BriselAndEarlyBuildSplitAtRunsOfSeparators) {
  struct Case {
    std::string line;
    const char* separators;
    Tokens tokens;
  };
  const std::vector<Case> cases = {
      {"", nullptr, {}},
      {"12  34", nullptr, {"12", "34"}},
      {"a, b", nullptr, {"a", "b"}},
      {",a", nullptr, {"a"}},
      {" \t,a,,b, ", nullptr, {"a", "b"}},
      {",,,", nullptr, {}},
      {"a\nb", nullptr, {"a", "b"}},     // the line feed is a separator
      {"a\rb", nullptr, {"a\rb"}},       // a carriage return does not end the line
      {"a b\r", "\t ,\n\r", {"a", "b"}},
  };
  for (ProgramVariant v : {ProgramVariant::Brisel, ProgramVariant::PravikEarly}) {
    // The variant is process-wide; programVariant reads back what was set.
    setProgramVariant(v);
    EXPECT_EQ(programVariant(), v);
    for (const Case& c : cases) EXPECT_EQ(split(c.line, c.separators), c.tokens) << c.line;
  }
  // Back on Pravik, the two spaces give an empty token again, so the switch works in both
  // directions.
  setProgramVariant(ProgramVariant::Pravik);
  EXPECT_EQ(split("12  34"), (Tokens{"12", "", "34"}));
}

TEST_F(TextFileTest, ChangeExtensionLooksOnlyAtTheBaseName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"data.txt", "data.mas"},
      {"dir.old/data.txt", "dir.old/data.mas"},
      {"a.b.c", "a.b.mas"},
      {"./x/data.all", "./x/data.mas"},
      {std::string(300, 'd') + "/" + std::string(300, 'n') + ".all",
       std::string(300, 'd') + "/" + std::string(300, 'n') + ".mas"},
  };
  // Only the last dot of the base name counts: "dir.old/data.txt" keeps its folder's dot, and
  // "a.b.c" loses only "c".
  for (const auto& c : cases) EXPECT_EQ(ChangeExtension(c.first, "mas"), c.second);

  // A base name without a dot, a trailing slash or an empty name ends the child with status 1.
  for (const std::string name : {"data", "dir.old/data", "dir/", ""}) {
    auto r = runInChild([&] { ChangeExtension(name, "mas"); });
    EXPECT_EQ(r.out, "Error in basic::ChangeExtension\n") << name;
    EXPECT_EQ(r.status, 1) << name;
  }
}

// The programs' check of the data file before any side file is named: the
// message names the file as given and shows the replacement on its base
// name; a name that ChangeExtension takes passes.
TEST_F(TextFileTest, DataFileWithoutAnExtensionIsNamed) {
  // The part shared by both expected messages.
  const std::string why =
      " has no extension: its metadata file is found by replacing the extension (";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"data", "data" + why + "data.all would give data.mas), so the data file needs one\n"},
      {"dir.old/data",
       "dir.old/data" + why + "data.all would give data.mas), so the data file needs one\n"},
  };
  for (const auto& c : refused) {
    // The message gives the name as passed, then the replacement shown on the base name only.
    auto r = runInChild([&] { requireExtension(c.first); });
    EXPECT_EQ(r.out, "Error in basic::ChangeExtension, the data file " + c.second) << c.first;
    EXPECT_EQ(r.status, 1) << c.first;
  }
  // A trailing dot counts as an extension, so "dir/data." passes silently with status 0.
  for (const std::string name : {"data.all", "dir/data.", "a.b.c"}) {
    auto r = runInChild([&] { requireExtension(name); });
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.status, 0) << name;
  }
}

TEST_F(TextFileTest, FileNameParts) {
  // The folder part keeps its trailing slash and is empty when there is no folder.
  EXPECT_EQ(GetFilePath("a/b/c.txt"), "a/b/");
  EXPECT_EQ(GetFilePath("c.txt"), "");
  EXPECT_EQ(GetFilePath("/c"), "/");

  // The extension comes from the base name only, so "dir.old/data" has none.
  EXPECT_EQ(GetFileExtension("dir.old/data.tar.gz"), "gz");
  EXPECT_EQ(GetFileExtension("dir.old/data"), "");
  EXPECT_EQ(RemoveDir("a/b/c.txt"), "c.txt");
  EXPECT_EQ(RemoveDir("c.txt"), "c.txt");
  // The file name stops at the first dot of the base name: "b.c.txt" gives "b".
  EXPECT_EQ(GetFilename("a.x/b.c.txt"), "b");
  // The result drops the folder and keeps the extension.
  EXPECT_EQ(ChangeFilename("dir/data.all", "other"), "other.all");
  // The suffix goes before the extension and the folder is kept.
  EXPECT_EQ(AddFilename("dir.v/data.all", "_cv"), "dir.v/data_cv.all");
  std::string target;
  // This overload also stores the result in target.
  EXPECT_EQ(AddFilename("data.all", target, "_2"), "data_2.all");
  EXPECT_EQ(target, "data_2.all");
  // Only the first n characters of the extension are compared: "all" matches with 3, and with 4
  // the x and y differ.
  EXPECT_TRUE(HasThisExtension("data.allx", "ally", 3));
  EXPECT_FALSE(HasThisExtension("data.allx", "ally", 4));
}

TEST_F(TextFileTest, TextFileReadsCountedLinesAndEndsAtTheEnd) {
  std::string file = tempFile("reader.txt");
  // A CR LF line, an LF line and an empty line.
  writeFile(file, "a b\r\nc,,d\n\n");
  {
    TextFile text(file, true);
    // The empty third line stops the count at 2.
    EXPECT_EQ(text.getTotalLines(), 2);
    Container<std::string, list>* l = text.readLine("\t ,\n\r");
    EXPECT_EQ(tokensOf(l), (Tokens{"a", "b"}));
    delete l;
    l = text.readLine("\t ,\n\r");
    // Under the default Pravik rule, the two commas give an empty middle token.
    EXPECT_EQ(tokensOf(l), (Tokens{"c", "", "d"}));
    delete l;
    EXPECT_FALSE(text.eof());
    // The empty line returns null rather than an empty list, and only then does eof turn true.
    EXPECT_EQ(text.readLine("\t ,\n\r"), nullptr);  // the empty line gives no token
    EXPECT_TRUE(text.eof());
  }

  auto r = runInChild([&] {
    TextFile text(file, true);
    // Deleting a null result is harmless; the fourth read of the three lines ends the child with
    // the End of File message.
    for (int i = 0; i < 4; ++i) delete text.readLine(nullptr);
  });
  EXPECT_EQ(r.out, "Error in TextFile::readLine. End of File\n");
  EXPECT_EQ(r.status, 1);

  r = runInChild([&] {
    // print writes the tokens of each line joined by commas, stops at the empty line, and returns
    // how many lines it wrote.
    int lines = print(file);
    std::cout << "=" << lines;
  });
  EXPECT_EQ(r.out, "a,b\nc,,d\n=2");
  EXPECT_EQ(r.status, 0);
  std::remove(file.c_str());
}

TEST_F(TextFileTest, NumbersAndRanges) {
  // Commas separate items and a:b is an inclusive range; 7:6 runs backwards and adds nothing,
  // giving 1, 3, 4, 5, 9.
  Container<int, list>* n = getNumbers("1,3:5,9,7:6");
  std::vector<int> got;
  for (auto* p = n->GetFirst(); p != nullptr; p = p->next) got.push_back(p->element);
  EXPECT_EQ(got, (std::vector<int>{1, 3, 4, 5, 9}));
  delete n;

  // A second colon in one item ends the run; the message ends with two line feeds.
  auto r = runInChild([] { delete getNumbers("1,2:3:4"); });
  EXPECT_EQ(r.out, "Error in argument, character ':' is allowed only once\n\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(TextFileTest, TextUtilities) {
  struct Case {
    std::string text, from, to, expected;
  };
  // Replaced text is not scanned again: "aaa" becomes six a's rather than growing forever, and
  // "aaaa" with "aa" to "a" gives "aa".
  for (const Case& c : std::vector<Case>{{"aaa", "a", "aa", "aaaaaa"},
                                         {"abab", "ab", "b", "bb"},
                                         {"aaaa", "aa", "a", "aa"},
                                         {"xyz", "q", "r", "xyz"}}) {
    std::string t = c.text;
    replaceAll(t, c.from, c.to);
    EXPECT_EQ(t, c.expected) << c.text;
  }

  std::string word, text = "key=value=x";
  // The text before the first '=' moves into word, and text keeps what follows that '='.
  splitword(word, text, '=');
  EXPECT_EQ(word, "key");
  EXPECT_EQ(text, "value=x");
  // Every occurrence of the character is dropped.
  EXPECT_EQ(CopyWithoutChar("a?b??c", '?'), "abc");
}

TEST_F(TextFileTest, FileUtilities) {
  std::string source = tempFile("source.txt");
  std::string target = tempFile("target.txt");
  // The content is 9 bytes for the first line and 12 for the second, 21 in all.
  writeFile(source, "a b,c\ttd\nneedle here\n");
  // Four tokens on the first line: a, b, c and td.
  EXPECT_EQ(GetTotalColumns(source), 4);
  EXPECT_EQ(GetLineLength(source), 9);
  // Gives the line index of the first line that holds the string, counting from 0; an absent
  // string gives the line count, 2.
  EXPECT_EQ(GetStringLinePosition(source, "needle"), 1);
  EXPECT_EQ(GetStringLinePosition(source, "absent"), 2);
  EXPECT_EQ(GetFileSize(source), 21);
  // A missing file gives -1 instead of ending the run.
  EXPECT_EQ(GetFileSize("/nonexistent/x"), -1);

  FileCopy(source, target);
  FileAppend(source, target);
  // Copying and then appending the 21-byte file gives twice its size.
  EXPECT_EQ(GetFileSize(target), 42);
  std::ifstream in(target, std::ios::binary);
  // NextLine skips the rest of the first line, so the next capture reads the second.
  NextLine(&in);
  EXPECT_EQ(CaptureLine(&in), "needle here");
  // getSize reports the whole size, and afterwards the read position is back at 0.
  EXPECT_EQ(getSize(&in), 42);
  EXPECT_EQ(in.tellg(), 0);

  // With true an existing file passes; with false a missing one returns false, while an existing
  // one ends the child with status 1.
  EXPECT_TRUE(CheckFile(source, true));
  EXPECT_FALSE(CheckFile("/nonexistent/x", false));
  auto r = runInChild([&] { CheckFile(source, false); });
  EXPECT_EQ(r.out, "\nFile \"" + source + "\" does not exist, is damaged or cannot be created.\n");
  EXPECT_EQ(r.status, 1);

  fichero_entrada f;
  f.abrir(target);
  f.get();
  EXPECT_EQ(f.taman(), 4u);
  EXPECT_EQ(f.tellg(), 1);
  // After one get, fin_de_linea skips to the end of the current line, so getline then reads the
  // second line.
  f.fin_de_linea();
  std::string line;
  std::getline(f, line);
  EXPECT_EQ(line, "needle here");
  // Opening a missing file for input ends the child with a message that has no line feed.
  r = runInChild([] { fichero_entrada g; g.abrir("/nonexistent/x"); });
  EXPECT_EQ(r.out, "Error, fichero /nonexistent/x no existe");
  EXPECT_EQ(r.status, 1);

  std::remove(source.c_str());
  std::remove(target.c_str());
}

// The text replaces the file whole: through a file of its own beside it,
// renamed into place, which is gone afterwards.  An existing file keeps its
// permissions; a symbolic link is replaced by a file, and what it pointed at
// is left alone.  What cannot be replaced (a folder, a fifo, a file that
// nobody may write, a file in a folder that does not exist) is left as it
// is, the cause is told, and no file of the attempt stays behind.
TEST_F(TextFileTest, ReplaceWholeFile) {
  // TempDir gives each test a fresh directory of its own.
  OndrelTest::TempDir dir;
  const std::string file = dir.file("d.name");
  ASSERT_TRUE(ReplaceWholeFile(file, "0, 1.\nA: 0, 1.\n"));
  EXPECT_EQ(OndrelTest::readAll(file), "0, 1.\nA: 0, 1.\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // The length argument keeps the NUL byte, and the file must hold all three bytes.
  ASSERT_TRUE(ReplaceWholeFile(file, std::string("\n\0\1", 3)));
  EXPECT_EQ(OndrelTest::readAll(file), std::string("\n\0\1", 3));
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // Replacing a file keeps the mode set by chmod before it.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ASSERT_TRUE(ReplaceWholeFile(file, ""));
  EXPECT_EQ(OndrelTest::readAll(file), "");

  // One link points at /dev/full and one at a folder; each is replaced by a regular file at the
  // link's path, with lstat checking the link itself.
  ASSERT_EQ(symlink("/dev/full", dir.file("full").c_str()), 0);
  ASSERT_EQ(symlink("folder", dir.file("to-folder").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  for (const char* link : {"full", "to-folder"}) {
    ASSERT_TRUE(ReplaceWholeFile(dir.file(link), "x")) << link;
    ASSERT_EQ(lstat(dir.file(link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << link;
    EXPECT_EQ(OndrelTest::readAll(dir.file(link)), "x") << link;
  }

  // write returns the full path of the file it created.
  const std::string kept = dir.write("kept", "earlier");
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  // Each name that must be refused, paired with the cause text expected for it.
  const struct {
    std::string name;
    std::string cause;
  } refused[] = {
      {"folder", "it is a directory"},
      {"fifo", "it is a fifo"},
      {"kept", "it is read-only"},
      {"missing/d.ttt", "its folder " + dir.file("missing") + " does not exist"},
      {"kept/d.ttt", "its folder " + kept + " is not a folder"},
  };
  for (const auto& c : refused) {
    std::string cause;
    // A refusal returns false and puts the cause in the last argument.
    EXPECT_FALSE(ReplaceWholeFile(dir.file(c.name), "x", &cause)) << c.name;
    EXPECT_EQ(cause, c.cause);
  }
  EXPECT_EQ(OndrelTest::readAll(kept), "earlier");
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  // Only the names created by the test remain, so no file of a replacement attempt was left
  // behind.
  EXPECT_EQ(OndrelTest::directoryEntries(dir.path()),
            (std::set<std::string>{".", "..", "d.name", "folder", "full", "to-folder", "kept",
                                   "fifo"}));
  // The folder the link pointed at is still empty.
  EXPECT_EQ(OndrelTest::directoryEntries(dir.file("folder")), (std::set<std::string>{".", ".."}));
}

// One file under two names: the same inode when both exist, else the same
// path once each folder is resolved.
TEST_F(TextFileTest, SameFile) {
  OndrelTest::TempDir dir;
  const std::string data = dir.write("d.all", "a,b\n");
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_EQ(link(data.c_str(), dir.file("hard").c_str()), 0);
  ASSERT_EQ(symlink("d.all", dir.file("soft").c_str()), 0);
  dir.write("copy", "a,b\n");
  // "./" and "sub/.." name the same inode as the plain path.
  EXPECT_TRUE(SameFile(data, dir.path() + "/./d.all"));
  EXPECT_TRUE(SameFile(data, dir.file("sub/../d.all")));
  EXPECT_TRUE(SameFile(data, dir.file("hard")));
  // A symbolic link resolves to its target.
  EXPECT_TRUE(SameFile(dir.file("soft"), data));
  // Equal content in a separate file is not the same file.
  EXPECT_FALSE(SameFile(data, dir.file("copy")));
  // When only one of the two exists, they are not the same file.
  EXPECT_FALSE(SameFile(data, dir.file("d.ttt")));
  // When neither exists, the paths are compared once their folders are resolved, so "sub/.." and
  // "//" still match.
  EXPECT_TRUE(SameFile(dir.file("d.ttt"), dir.file("sub/../d.ttt")));
  EXPECT_TRUE(SameFile(dir.file("d.ttt"), dir.path() + "//d.ttt"));
  // The same base name in another folder is a different file.
  EXPECT_FALSE(SameFile(dir.file("d.ttt"), dir.file("sub/d.ttt")));
  EXPECT_FALSE(SameFile(dir.file("d.ttt"), dir.file("d.name")));
}
