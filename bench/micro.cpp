// Micro benchmarks of the solver's steps on the Turtle, and the whole solve
// of a fixed set of dealt Turtles.  They reach into the solver's internals
// (tavrend_core) to time one step at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "solver.h"
#include "tavrend.h"

namespace {

using tavrendr::Solver;

const tavrendr::tools::Layout &turtle()
{
    static const tavrendr::tools::Layout l =
        tavrendr::tools::benchlayout(tavrendr::tools::layoutsdir(), "kmahjongg_default");
    return l;
}

std::string turtlelist(uint64_t deal) { return tavrendr::tools::tilelist(tavrendr::tools::deal(turtle(), deal)); }

// A Solver with deal 1 of the Turtle read and prepared, bounds 0 and 0.
std::unique_ptr<Solver> prepared(uint64_t deal = 1)
{
    auto s = std::make_unique<Solver>();
    const std::string list = turtlelist(deal);
    s->read(list.c_str());
    s->prepare(deal);
    s->maxleft = 0;
    s->minleft = 0;
    return s;
}

// The same with an assignment that clears it recorded in beststate (found
// by a whole solve) and the members back in input order.
std::unique_ptr<Solver> solved(uint64_t deal = 1)
{
    auto s = std::make_unique<Solver>();
    const std::string list = turtlelist(deal);
    s->run(list.c_str(), 0, 0, deal, tavrendr::Limits{});
    return s;
}

void ReadCheck(benchmark::State &state)
{
    auto s = std::make_unique<Solver>();
    const std::string list = turtlelist(1);
    for (auto _ : state) benchmark::DoNotOptimize(s->read(list.c_str()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadCheck);

void ReadCheckPrepare(benchmark::State &state)
{
    auto s = std::make_unique<Solver>();
    const std::string list = turtlelist(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->read(list.c_str()));
        benchmark::DoNotOptimize(s->prepare(1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadCheckPrepare);

void EvaluateAllOpen(benchmark::State &state)
{
    auto s = prepared();
    for (auto _ : state) benchmark::DoNotOptimize(s->evaluate());
    state.SetItemsProcessed(state.iterations());
    state.counters["left"] = s->evaluate();
}
BENCHMARK(EvaluateAllOpen);

void EvaluateAllFixed(benchmark::State &state)
{
    auto s = solved();
    for (int32_t k = 0; k < s->nquartets; ++k) s->qt[k].state = s->qt[k].beststate;
    for (auto _ : state) benchmark::DoNotOptimize(s->evaluate());
    state.SetItemsProcessed(state.iterations());
    state.counters["left"] = s->evaluate();
}
BENCHMARK(EvaluateAllFixed);

void Playout(benchmark::State &state)
{
    auto s = prepared();
    s->maxleft = -1000;  // never recorded: every call is one whole playout
    s->minleft = -1000;
    for (auto _ : state) benchmark::DoNotOptimize(s->playrandom(1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Playout);

void Replay(benchmark::State &state)
{
    auto s = solved();
    for (auto _ : state) {
        for (int32_t k = 0; k < s->_ntiles; ++k) s->tiles[k].removed = false;
        s->replay();
        benchmark::DoNotOptimize(s->nsequence);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pairs"] = s->nsequence;
}
BENCHMARK(Replay);

void WriteLines(benchmark::State &state)
{
    auto s = solved();
    std::vector<char> out(size_t(24 * s->nsequence) + 1);
    for (auto _ : state) {
        s->writelines(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = 2 * s->nsequence;
}
BENCHMARK(WriteLines);

void ReplayAndWrite(benchmark::State &state)
{
    auto s = solved();
    std::vector<char> out(size_t(24 * s->nsequence) + 1);
    for (auto _ : state) {
        for (int32_t k = 0; k < s->_ntiles; ++k) s->tiles[k].removed = false;
        s->replay();
        s->writelines(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReplayAndWrite);

// The whole solve through the handle API, deals 1..N of the Turtle with the
// deal number as the seed; one item is one deal, the counters are per deal.
void SolveTurtles(benchmark::State &state)
{
    const int32_t n = int32_t(state.range(0));
    std::vector<std::string> lists;
    for (int32_t d = 1; d <= n; ++d) lists.push_back(turtlelist(uint64_t(d)));
    tavrend_solver_t *h = tavrend_solver_create();
    uint64_t evaluations = 0, playouts = 0, nodes = 0;
    for (auto _ : state) {
        for (int32_t d = 1; d <= n; ++d) {
            tavrend_options_t o;
            tavrend_options_init(&o);
            o.seed = uint64_t(d);
            tavrend_result_t r{};
            r.size = sizeof r;
            tavrend_solve(h, lists[size_t(d - 1)].c_str(), 0, 0, &o, &r);
            evaluations += r.evaluations;
            playouts += r.playouts;
            nodes += r.nodes;
        }
    }
    tavrend_solver_free(h);
    const double deals = double(state.iterations()) * n;
    state.SetItemsProcessed(int64_t(deals));
    state.counters["evaluations"] = double(evaluations) / deals;
    state.counters["playouts"] = double(playouts) / deals;
    state.counters["nodes"] = double(nodes) / deals;
}
BENCHMARK(SolveTurtles)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
