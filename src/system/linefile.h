// A small file of lines (an accept list, a baseline) read into a sink of
// its decoded text: in blocks, through the decoder every reader shares,
// until the sink says it has had enough.
#ifndef VERSECHECK_SYSTEM_LINEFILE_H
#define VERSECHECK_SYSTEM_LINEFILE_H

#include "system/files.h"
#include "text/decode.h"

#include <cerrno>
#include <istream>
#include <ostream>
#include <string>

// Sink: a Utf8Sink with ok() (false once a line was wrong, said on err by
// the sink) and finish() (the end of the text). False, said on err, when the
// sink turns the file down or it can't be read.
template <typename Sink>
bool readlinefile(std::istream& in, const std::string& name, Sink& sink, std::ostream& err)
{
    Decoder decoder(sink);
    std::string block(1 << 16, '\0');
    errno = 0;
    while (sink.ok() && in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        decoder.bytes(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (sink.ok())
        decoder.end();
    sink.finish();
    if (!sink.ok())
        return false;
    if (in.bad()) {
        complain(err, name, reason(errno ? errno : EIO));
        return false;
    }
    return true;
}

#endif
