// Loads arbitrary bytes as the mail daemon's chain file. Loading must never
// crash or hang. A file that loads gives chains with distinct positive IDs,
// valid senders and filters, and saves into a file that loads back the same;
// a file that is refused leaves the store as it was, with the reason.
#include <ChainStore.h>
#include <TemporaryDirectory.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using Gullwing::Mail::Chain;
using Gullwing::Mail::ChainDirection;
using Gullwing::Mail::ChainStore;

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// A private folder for the run's two files, removed at exit.
class FuzzFolder {
public:
    FuzzFolder() : m_Root(testing_support::MakeTemporaryDirectory("chaffwick-fuzz-chains")) {
        Check(!m_Root.empty());
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }
    std::string Path(const char* name) const { return m_Root + "/" + name; }

private:
    std::string m_Root;
};

const FuzzFolder& Folder() {
    static const FuzzFolder folder;
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(fwrite(data, 1, size, file) == size);
    Check(fclose(file) == 0);
}

void CheckChains(const ChainStore& store) {
    std::set<int32> ids;
    for (const Chain& chain : store.Chains()) {
        Check(chain.ID() > 0 && ids.insert(chain.ID()).second);
        Check(chain.Sender().timeoutSeconds > 0);
        for (const auto& filter : chain.Filters())
            Check(!filter.addOnPath.IsEmpty());
    }
}

void CheckSameChains(const ChainStore& one, const ChainStore& other) {
    Check(one.DefaultOutboundChainID() == other.DefaultOutboundChainID());
    Check(one.Chains().size() == other.Chains().size());
    for (size_t i = 0; i < one.Chains().size(); i++) {
        const Chain& a = one.Chains()[i];
        const Chain& b = other.Chains()[i];
        Check(a.ID() == b.ID() && a.Direction() == b.Direction() &&
              a.Filters().size() == b.Filters().size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder().Path("chains");
    WriteFile(path, data, size);

    ChainStore store;
    store.AddChain(ChainDirection::Outbound, "before");
    BString error;
    if (store.Load(path.c_str(), &error) != B_OK) {
        Check(store.Chains().size() == 1 && store.Chains()[0].ID() == 1 &&
              store.DefaultOutboundChainID() == 1);
        Check(error.FindFirst("Damaged chain file '") == 0 ||
              error.FindFirst("Cannot read the chain file '") == 0);
        return 0;
    }
    CheckChains(store);

    const std::string copy = Folder().Path("copy");
    Check(store.Save(copy.c_str(), &error) == B_OK);
    ChainStore loaded;
    Check(loaded.Load(copy.c_str(), &error) == B_OK);
    CheckSameChains(store, loaded);
    return 0;
}
