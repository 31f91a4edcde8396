// Files as every mode behind options meets them: their names as the user
// gave them (UTF-8 on every system) and the paths they stand for, what a
// name stands for and a folder's entries, how a name is shown in a
// FILE:LINE:COLUMN: line, the one way a trouble is said, and opening a file
// (or standard input) to read, once or again and again.
#ifndef VERSECHECK_SYSTEM_FILES_H
#define VERSECHECK_SYSTEM_FILES_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>

// A name as the user gave it, in UTF-8, as a path of this system (wide
// characters on Windows), and a path back as such a name. On Windows a name
// whose full path is as long as a folder's may be (248 characters) or
// longer becomes that full path marked \\?\, the form the system takes at any
// length; nameof gives such a path back without the mark.
std::filesystem::path pathof(const std::string& name);
std::string nameof(const std::filesystem::path& path);

// Whether a name stands for a folder, or for a regular file, a link taken
// to what it links to; false when it can't be told. On Windows the system
// is asked itself: its C runtime, which std::filesystem asks there, takes
// no long path, neither as it is nor marked.
bool isfolder(const std::string& name);
bool isfile(const std::string& name);

// The entries of a folder, one at a time, in the order the system gives
// them ("." and ".." left out); ec says why when it can't be read. Each
// entry by its name in the folder and by the folder's name as given joined
// with it, the name the user knows it by.
class Folder {
public:
    Folder(const std::string& folder, std::error_code& ec);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    bool done() const;
    void next(std::error_code& ec);
    std::string name() const;
    std::string path() const;
    // Whether the entry is a regular file, a link taken to what it links to.
    bool isfile(std::error_code& ec) const;

private:
#ifdef _WIN32
    std::filesystem::path folder_;  // as given, to name the entries by
    void* find_;                    // the system's search, INVALID_HANDLE_VALUE when done
    std::wstring entry_;
    unsigned long attributes_ = 0;
#else
    std::filesystem::directory_iterator it_;
#endif
};

// A name as it stands at the start of a FILE:LINE:COLUMN: line: as it is,
// unless it holds a line break or another control character, which would
// break the line; then in double quotes with C escapes ("a\nb.txt").
std::string shown(const std::string& name);

// A message as it may go to a terminal, with the text's control
// characters written as C escapes (\x1b, \u009b): what it quotes of a file
// can neither break its line nor steer the terminal.
std::string escaped(std::string s);

// "versecheck: NAME: reason" and "versecheck: reason", a line on err.
void complain(std::ostream& err, const std::string& name, const std::string& reason);
void complain(std::ostream& err, const std::string& reason);

// "NAME:LINE:COLUMN", the name shown: a place in a file, as a line of err
// or a listing names it.
std::string shownat(const std::string& name, int64_t line, int64_t col);

// "NAME:LINE:COLUMN: reason", a line on err: a fault of a file the user
// gave, said where it is.
void complainat(std::ostream& err, const std::string& name, int64_t line, int64_t col, const std::string& reason);

// The reason of an error number, as strerror gives it.
std::string reason(int error);

// A file to read in binary: standard input for "-", else the file of that
// name. A folder, or a file that can't be opened, is said on err.
class Source {
public:
    Source();
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    bool open(const std::string& name, std::ostream& err);
    std::istream& stream();
    const std::string& name() const { return name_; }

    // Makes the whole of what this source gives, head (what has been read
    // of it so far) and the rest, readable from its start as often as
    // wanted, memory staying flat however long it is: standard input that
    // is a regular file is read again from where it stood when it was
    // opened; anything else (a pipe, a device) is copied to a temporary
    // file as it is read now, in blocks. The temporary file is gone when
    // the source is, or when the program ends however it ends. False, said
    // on err, when the rest can't be read or no temporary file had.
    bool keep(const std::string& head, std::ostream& err);
    bool kept() const { return kept_ != nullptr; }
    // Back to the start of what keep made readable; false, said on err,
    // when the system can't go back there.
    bool rewind(std::ostream& err);

private:
    class Kept;
    std::ifstream file_;
    std::istream* std_ = nullptr;  // standard input, for "-"
    int64_t start_ = -1;           // where standard input stood at the open, when it can be sought back to
    std::unique_ptr<Kept> kept_;   // what keep made readable again
    std::string name_;
};

// Reads the next block of in, up to size bytes; 0 at the end, after a read
// error, and on a stream that failed to open.
std::size_t readpiece(std::istream& in, char* buf, std::size_t size);

#endif
