// The operands found and read: folders opened into their book files, each
// file looked at before it is read, and read in blocks.
#include "operands/inputs.h"

#include "operands/folder.h"
#include "operands/plan.h"
#include "operands/sniff.h"
#include "text/decode.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <system_error>

bool expand(const Job& job, std::vector<Input>& inputs, std::ostream& err)
{
    static char buf[blocksize];
    static_assert(lookfar <= blocksize, "the look's first block fits in a block");
    // The start of in, looked at: its head, and as far as the look asks
    // when that leaves a question. A text's NULs are named once, at the
    // first: all of a file's, counted through the rest of it (it is opened
    // again to be read), or those of what was looked at of a stream read
    // once. False when it can't be read.
    const auto look = [&](Source& in, const std::string& name, std::string* keep, Look& l) {
        errno = 0;
        std::size_t n = readpiece(in.stream(), buf, lookhead);
        l = lookat(buf, n, in.stream().eof());
        if (l.further) {
            n += readpiece(in.stream(), buf + n, lookfar - n);
            l = lookat(buf, n, in.stream().eof());
        }
        if (in.stream().bad()) {
            complain(err, name, reason(errno ? errno : EIO));
            return false;
        }
        if (keep)
            keep->assign(buf, n);
        if (l.kind != Look::text) {
            complain(err, name, verdict(l));
            return true;
        }
        if (l.nuls == 0)
            return true;
        int64_t count = l.nuls;
        bool whole = in.stream().eof();
        if (!whole && name != "-" && isfile(name)) {
            class Nowhere : public Utf8Sink {
                void encoding(Encoding, bool) override {}
                void text(const char*, const char*) override {}
            } nowhere;
            Decoder counted(nowhere);
            counted.bytes(buf, n);
            while (const std::size_t got = readpiece(in.stream(), buf, sizeof buf))
                counted.bytes(buf, got);
            counted.end();
            if (!in.stream().bad()) {
                count = counted.nuls();
                whole = true;
            }
        }
        complainat(err, name, l.nulline, l.nulcol, nulnote(count, whole, l.encoding != Encoding::utf8));
        return true;
    };
    for (std::size_t k = 0; k < job.operands.size(); ++k) {
        const std::string& op = job.operands[k];
        std::error_code ec;
        if (op != "-" && isfolder(op)) {
            // A folder: its books, by the rule the page shares (its USFM
            // files, a project's by its naming), in the order of their names.
            std::vector<std::string> files, names;
            Folder it(op, ec);
            const auto found = job.projects.find(k);
            const Project* project = found != job.projects.end() ? &found->second : nullptr;
            for (; !ec && !it.done(); it.next(ec)) {
                const std::string name = it.name();
                if (folderbook(name, project, job.format) && it.isfile(ec))
                    files.push_back(it.path());
                names.push_back(name);
            }
            if (ec) {
                complain(err, op, ec.message());
                return false;
            }
            if (files.empty()) {
                // What its folders hold, one level down, tells where its
                // books may be.
                const std::size_t own = names.size();
                for (std::size_t i = 0; i < own; ++i) {
                    const std::string sub = nameof(pathof(op) / pathof(names[i]));
                    if (!isfolder(sub))
                        continue;
                    std::error_code subec;
                    for (Folder in(sub, subec); !subec && !in.done(); in.next(subec))
                        names.push_back(names[i] + "/" + in.name());
                }
                complain(err, op, nobookin(names, project, job.format));
                return false;
            }
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) {
                Source in;
                Look l;
                if (!in.open(f, err) || !look(in, f, nullptr, l))
                    return false;
                if (l.kind != Look::text)
                    continue;
                const Format format = job.format == Format::detect ? Format::usfm : job.format;
                inputs.push_back({f, format, idcodestart(l.start), k, nullptr, l.nuls > 0});
            }
            continue;
        }
        auto held = std::make_shared<Held>();
        Look l;
        if (!held->in.open(op, err) || !look(held->in, op, &held->head, l))
            return false;
        if (l.kind != Look::text)
            continue;
        const Format format = job.format == Format::detect ? sniffstart(op, l.start) : job.format;
        // A regular file is opened again to be read; anything else (standard
        // input, a pipe) can be read only once, and goes on from here.
        if (op != "-" && isfile(op))
            held.reset();
        inputs.push_back({op, format, idcodestart(l.start), k, std::move(held), l.nuls > 0});
    }
    return true;
}

bool keepheld(const std::vector<Input>& inputs, std::ostream& err)
{
    for (const Input& in : inputs)
        if (in.held && !in.held->in.kept()) {
            if (!in.held->in.keep(in.held->head, err))
                return false;
            std::string().swap(in.held->head);  // read again with the rest
        }
    return true;
}

bool feed(RunReader& s, const Input& input, std::ostream& err)
{
    static char buf[blocksize];
    Source again;
    if (!input.held && !again.open(input.name, err))
        return false;
    Source& in = input.held ? input.held->in : again;
    if (!in.rewind(err))
        return false;
    s.file(input.name, input.nuls);
    if (input.held) {
        s.bytes(input.held->head.data(), input.held->head.size());
        std::string().swap(input.held->head);  // no longer needed: memory stays flat
    }
    errno = 0;
    while (const std::size_t got = readpiece(in.stream(), buf, sizeof buf))
        s.bytes(buf, got);
    if (in.stream().bad()) {
        complain(err, input.name, reason(errno ? errno : EIO));
        return false;
    }
    s.endfile();
    return true;
}

std::vector<RunInputs> runsof(const Job& job, const std::vector<Input>& inputs, const Versification* v)
{
    std::vector<RunFile> files;
    files.reserve(inputs.size());
    for (const Input& in : inputs)
        files.push_back({in.name, in.format, in.code, in.operand});
    std::vector<RunInputs> runs;
    for (PlannedRun& p : planruns(job.operands, files, v)) {
        runs.push_back({{}, p.format, std::move(p.name)});
        for (const std::size_t i : p.files)
            runs.back().files.push_back(inputs[i]);
    }
    return runs;
}
