// The recovery offer at start with a folder full of copies: 10,000 small ones
// and 100 sparse ones of 64 MiB (a whole header and a hole). Timed from the
// listing of the folder to the offer shown and painted, which is what the
// start waits for before the user can act.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/RecoveryKeeper.h"
#include "episodes/RecoveryStore.h"
#include "support/ScriptedDialogs.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A folder of `small` copies of an untitled one-episode document and `sparse`
// copies that announce 64 MiB.
fs::path MakeFolder(int small, int sparse) {
    const fs::path folder = fs::temp_directory_path() / ("corvane-offer-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    RecoverySnapshot snapshot;
    snapshot.episodeCount = 1;
    snapshot.records.assign(kNameLength + 16, 0);
    snapshot.recordSizes[0] = static_cast<std::int32_t>(snapshot.records.size());
    const fs::path first = folder / "editor-0.rcopy";
    if (!WriteRecoveryFile(first.string(), snapshot, 1700000000000).empty()) return {};
    std::ifstream in(first, std::ios::binary);
    const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 1; i < small; ++i) Write(folder / ("editor-" + std::to_string(i) + ".rcopy"), copy);
    std::string header = copy.substr(0, 40);
    const std::uint64_t document = (64ull << 20) - 40;
    for (int i = 0; i < 8; ++i) header[24 + i] = static_cast<char>((document >> (8 * i)) & 0xff);
    for (int i = 0; i < sparse; ++i) {
        const fs::path path = folder / ("editor-sparse-" + std::to_string(i) + ".rcopy");
        Write(path, header);
        fs::resize_file(path, 64ull << 20);
    }
    return folder;
}

void BM_RecoveryOfferOfManyCopiesShown(benchmark::State& state) {
    const fs::path folder = MakeFolder(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (folder.empty()) {
        state.SkipWithError("the copies could not be made");
        return;
    }
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder.string(), "");
        RecoveryOfferDialog offer(std::move(entries), folder.string(), dialogs, nullptr);
        offer.show();
        QApplication::processEvents();
        offer.repaint();
        benchmark::DoNotOptimize(offer.opened());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_RecoveryOfferOfManyCopiesShown)
    ->Args({10000, 0})
    ->Args({0, 100})
    ->Args({10000, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
