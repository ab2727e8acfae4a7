#include "stats_files.h"

#include <stdexcept>

namespace tavrendr::cli::stats {

bool Spans::contains(uint64_t k) const
{
    auto it = spans.upper_bound(k);
    if (it == spans.begin()) return false;
    --it;
    return k < it->second;
}

void Spans::insert(uint64_t k)
{
    auto next = spans.upper_bound(k);
    if (next != spans.begin()) {
        auto prev = std::prev(next);
        if (prev->second == k) {
            prev->second = k + 1;
            if (next != spans.end() && next->first == k + 1) {
                prev->second = next->second;
                spans.erase(next);
            }
            return;
        }
    }
    if (next != spans.end() && next->first == k + 1) {
        const uint64_t end = next->second;
        spans.erase(next);
        spans.emplace(k, end);
        return;
    }
    spans.emplace(k, k + 1);
}

std::vector<std::pair<uint64_t, uint64_t>> Spans::gaps(uint64_t end) const
{
    std::vector<std::pair<uint64_t, uint64_t>> out;
    uint64_t at = 0;
    for (const auto &[first, last] : spans) {
        if (first >= end) break;
        if (first > at) out.emplace_back(at, first);
        at = last;
    }
    if (at < end) out.emplace_back(at, end);
    return out;
}

namespace {

std::string shardname(const Study &s) { return std::to_string(s.shard) + "/" + std::to_string(s.shards); }

struct Reader {
    const std::string &name;
    const OnRecord &each;
    std::vector<Shard> shards;
    uint64_t line = 0;

    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::runtime_error(name + " line " + std::to_string(line) + ": " + what);
    }

    void header(const Json &j)
    {
        Shard s;
        s.file = name;
        s.where = line == 1 ? name : name + " (from line " + std::to_string(line) + ")";
        try {
            s.study = studyfrom(j);
        } catch (const std::exception &e) {
            fail(std::string("a bad header: ") + e.what());
        }
        shards.push_back(std::move(s));
    }

    void deal(const Json &j)
    {
        Shard &s = shards.back();
        Record r;
        try {
            r = recordfrom(j);
        } catch (const std::exception &e) {
            fail(std::string("a bad deal line: ") + e.what());
        }
        const Study &st = s.study;
        if (r.deal >= st.deals || r.deal % st.shards != st.shard)
            fail("deal " + std::to_string(r.deal) + " is not one of shard " + shardname(st) + " of " +
                 std::to_string(st.deals) + " deals");
        if (r.seed != dealseed(st.seed, r.deal))
            fail("deal " + std::to_string(r.deal) + " has seed " + std::to_string(r.seed) + ", not " +
                 std::to_string(dealseed(st.seed, r.deal)) + " as seed " + std::to_string(st.seed) + " gives");
        const uint64_t k = r.deal / st.shards;
        if (s.held.contains(k)) fail("deal " + std::to_string(r.deal) + " is written twice");
        s.held.insert(k);
        if (r.status == TAVREND_SOLVED) ++s.cleared;
        else if (r.status == TAVREND_IMPOSSIBLE) ++s.impossible;
        else ++s.stopped;
        if (each) each(shards.size() - 1, s, r);
    }

    void summary(const Json &j)
    {
        Shard &s = shards.back();
        Study st;
        try {
            st = studyfrom(j);
        } catch (const std::exception &e) {
            fail(std::string("a bad summary line: ") + e.what());
        }
        const std::string m = misfit(s.study, st);
        if (!m.empty() || st.shard != s.study.shard) fail("the summary is of another study than the header");
        if (s.records() != sharddeals(st)) fail("the summary comes after " + missingtext(s));
        uint64_t count = 0, cleared = 0, impossible = 0, stopped = 0;
        try {
            count = j.at("count").get<uint64_t>();
            cleared = j.at("cleared").get<uint64_t>();
            impossible = j.at("not_clearable").get<uint64_t>();
            stopped = j.at("stopped").get<uint64_t>();
        } catch (const Json::exception &) {
            fail("a bad summary line: no counts");
        }
        if (count != s.records() || cleared != s.cleared || impossible != s.impossible || stopped != s.stopped)
            fail("the summary's counts do not agree with the deal lines");
        s.complete = true;
    }

    void grade(const Json &j)
    {
        Shard &s = shards.back();
        if (!s.study.grade) fail("a grade line in a study without --grade");
        try {
            s.grades = gradefrom(j);
        } catch (const std::exception &e) {
            fail(e.what());
        }
        if (s.grades.deals != s.records()) fail("the grade line is of another number of deals than the shard");
        s.graded = true;
    }
};

}  // namespace

std::string missingtext(const Shard &s)
{
    return "shard " + shardname(s.study) + " has " + std::to_string(s.records()) + " of " +
           std::to_string(sharddeals(s.study)) + " deals" + (s.complete ? "" : " and no summary line");
}

std::vector<Shard> readshards(std::istream &in, const std::string &name, const OnRecord &each)
{
    Reader rd{name, each, {}, 0};
    uint64_t offset = 0;
    std::string text;
    while (std::getline(in, text)) {
        ++rd.line;
        // A byte-order mark, which some editors write, is no part of the JSON.
        const bool bom = rd.line == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0;
        if (bom) text.erase(0, 3);
        const bool ended = !in.eof();  // the line had its newline
        const uint64_t end = offset + text.size() + (ended ? 1 : 0) + (bom ? 3 : 0);
        offset = end;
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            if (!rd.shards.empty()) rd.shards.back().goodbytes = end;
            continue;
        }
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::parse_error &) {
            if (!ended) break;  // cut short by a kill: the deal is simply not there
            if (text.find("{\"type\":\"study\"", 1) != std::string::npos)
                rd.fail("not a JSON line: a line cut short, and another shard's header after it");
            rd.fail("not a JSON line");
        }
        const auto type = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || type == j.end() || !type->is_string())
            rd.fail("not a line of tavrend stats (no \"type\")");
        const std::string t = type->get<std::string>();
        if (t == "study") {
            rd.header(j);
        } else if (rd.shards.empty()) {
            rd.fail("no header line before it; is this the output of tavrend stats --json?");
        } else if (rd.shards.back().complete && t == "grade" && !rd.shards.back().graded) {
            rd.grade(j);
        } else if (rd.shards.back().complete) {
            rd.fail("a \"" + t + "\" line after the summary of shard " + shardname(rd.shards.back().study));
        } else if (t == "deal") {
            rd.deal(j);
        } else if (t == "summary") {
            rd.summary(j);
        } else {
            rd.fail("an unknown line type \"" + t + "\"");
        }
        rd.shards.back().goodbytes = end;
    }
    if (in.bad()) throw std::runtime_error(name + ": cannot be read");
    if (rd.shards.empty()) throw std::runtime_error(name + ": no tavrend stats header (empty?)");
    for (Shard &s : rd.shards) s.inputshards = rd.shards.size();
    return std::move(rd.shards);
}

}  // namespace tavrendr::cli::stats
