// The files of one run, each read by its format's reader.
#include "operands/runreader.h"

#include "read/underscore.h"
#include "read/usfm.h"

RunReader::RunReader(Events& out, Format f) : out_(out), format_(f) {}

void RunReader::file(const std::string& name, bool nulspaces)
{
    // The reader is given this copy and not the caller's string; a deque's push_back leaves
    // references to earlier names valid.
    names_.push_back(name);
    reader_ = format_ == Format::usfm ? usfmreader(out_, names_.back(), nulspaces)
                                      : underscorereader(out_, names_.back(), nulspaces);
}

void RunReader::bytes(const char* p, std::size_t n)
{
    if (reader_)
        reader_->bytes(p, n);
}

void RunReader::endfile()
{
    if (reader_)
        reader_->end();
    // Bytes that come before the next file() are then dropped.
    reader_.reset();
}
