// The configuration reader on a 1 MB zavik.cnf of junk, read whole by readrc:
//   ReadrcJunkBytes:   random bytes, a line end now and then.
//   ReadrcUnknownKeys: well-formed "key=value" lines whose keys are none of the program's, so
//                      that every line is compared with every key.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include "control/zavik.h"
#include "games/list.h"
#include "platform/vpc.h"
#include "setup/setup.h"

namespace {

constexpr size_t FILESIZE = 1 << 20;

std::string junk_bytes()
{
    std::mt19937 rng(1993);
    std::string s;
    while (s.size() < FILESIZE)
        s += rng() % 61 == 0 ? '\n' : (char)(rng() & 0xFF);
    return s;
}

std::string unknown_keys()
{
    std::mt19937 rng(1993);
    std::string s;
    while (s.size() < FILESIZE)
        s += "setting_" + std::to_string(rng() % 100000) + " = value" +
             std::to_string(rng() % 1000) + "\n";
    return s;
}

void run_readrc(benchmark::State &state, const std::string &text)
{
    char dir[] = "/tmp/zavik-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    setenv("ZAVIK_HOME", dir, 1);
    vpc_reset();
    initialize();
    std::string path = std::string(dir) + "/zavik.cnf";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    fclose(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(readrc());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
    closelistfile();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    unsetenv("ZAVIK_HOME");
}

void BM_ReadrcJunkBytes(benchmark::State &state) { run_readrc(state, junk_bytes()); }
BENCHMARK(BM_ReadrcJunkBytes)->Unit(benchmark::kMillisecond);

void BM_ReadrcUnknownKeys(benchmark::State &state) { run_readrc(state, unknown_keys()); }
BENCHMARK(BM_ReadrcUnknownKeys)->Unit(benchmark::kMillisecond);

}  // namespace
