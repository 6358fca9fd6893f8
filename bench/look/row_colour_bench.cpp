// What a figure's colour costs the side list per row and per refresh: each
// refresh in play hands the panel every figure, and each row needs its
// figure's colour. Worked out afresh, a colour seeds a random generator; the
// panel's cache works it out once per id. Prints the time per row for 16, 64
// and 256 figures, for the colour alone and for the whole row look; asserts
// nothing about time.

#include "look/entity_colour.h"
#include "panel/row_look.h"

#include <benchmark/benchmark.h>

namespace {

QStringList ids_of(int count) {
    QStringList ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Ids in the shape the server gives its figures.
        ids.append(QStringLiteral("fig_%1_%2").arg(i).arg(i * 7919 % 1000));
    }
    return ids;
}

match::FigureListItems items_of(const QStringList& ids) {
    match::FigureListItems items;
    items.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        items.append({.entity_id = ids[i],
                      .publicNumber = QString::number(i + 1),
                      .is_me = i == 0,
                      .is_preferred_target = i % 7 == 2,
                      .is_in_range = i % 3 == 1});
    }
    return items;
}

// The time per row, as the benchmark's "per_row" column.
void count_rows(benchmark::State& state, qsizetype rows) {
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_ColourAfresh(benchmark::State& state) {
    const QStringList ids = ids_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const QString& id : ids) {
            benchmark::DoNotOptimize(look::color_from_entity_id(id));
        }
    }
    count_rows(state, ids.size());
}
BENCHMARK(BM_ColourAfresh)->Arg(16)->Arg(64)->Arg(256);

// The steady state of a match: the same figures at every refresh.
void BM_ColourCached(benchmark::State& state) {
    const QStringList ids = ids_of(static_cast<int>(state.range(0)));
    look::EntityColourCache cache;
    for (auto _ : state) {
        for (const QString& id : ids) {
            benchmark::DoNotOptimize(cache.of(id));
        }
    }
    count_rows(state, ids.size());
}
BENCHMARK(BM_ColourCached)->Arg(16)->Arg(64)->Arg(256);

// One refresh's row looks of the figure list, without and with the cache.
void BM_FigureRowLooks(benchmark::State& state) {
    const match::FigureListItems items = items_of(ids_of(static_cast<int>(state.range(0))));
    const bool cached = state.range(1) != 0;
    look::EntityColourCache cache;
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel::figure_row_looks(items, cached ? &cache : nullptr));
    }
    count_rows(state, items.size());
}
BENCHMARK(BM_FigureRowLooks)
    ->ArgNames({"figures", "cached"})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({256, 0})
    ->Args({256, 1});

} // namespace

BENCHMARK_MAIN();
