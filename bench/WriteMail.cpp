// bench_write_mail DIRECTORY COUNT [SEED [COPIES]]: writes COUNT synthetic
// labelled messages into DIRECTORY (which must exist), alternately genuine
// and spam, as NNNNN-genuine.eml and NNNNN-spam.eml. The same seed always
// gives the same files. With COPIES, COPIES times COUNT messages are written
// from consecutive seeds, each COUNT in a vocabulary of their own, so that
// the distinct words grow with the copies as they do with real mail. The
// command-line benchmark scripts use it.
#include "MailCorpus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint64_t kDefaultSeed = 1000000;

bool ReadCount(const char* text, unsigned long long* value) {
    char* end = nullptr;
    errno = 0;
    *value = strtoull(text, &end, 10);
    return end != text && *end == 0 && errno == 0;
}

bool WriteFile(const std::string& path, const std::string& text) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long long count = 0;
    unsigned long long seed = kDefaultSeed;
    unsigned long long copies = 1;
    if (argc < 3 || argc > 5 || !ReadCount(argv[2], &count) ||
        (argc >= 4 && !ReadCount(argv[3], &seed)) || (argc == 5 && !ReadCount(argv[4], &copies)) ||
        copies == 0 || copies > 10000) {
        fprintf(stderr, "usage: %s DIRECTORY COUNT [SEED [COPIES]]\n", argv[0]);
        return 2;
    }
    for (unsigned long long i = 0; i < count * copies; i++) {
        const bool spam = i % 2 == 1;
        char name[64];
        snprintf(name, sizeof name, "/%05llu-%s.eml", i, spam ? "spam" : "genuine");
        const std::string path = argv[1] + std::string(name);
        const std::string mail =
            mail_corpus::GenerateLabelledMail(seed + i, spam, unsigned(i / count));
        if (!WriteFile(path, mail)) {
            fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), strerror(errno));
            return 1;
        }
    }
    return 0;
}
