// chaffwick-manual: writes a manual page from its hand-written source, with
// a program's own usage text in place of the source's line "@USAGE@" and the
// version in place of every "@VERSION@", so that the page always says what
// the program says.
//   chaffwick-manual server|client SOURCE PAGE
#include "ClientOptions.h"
#include "UsageRoff.h"
#include "UsageText.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* kUsageLine = "@USAGE@";
constexpr std::string_view kVersionMark = "@VERSION@";

std::optional<std::string> UsageOf(const char* program) {
    if (strcmp(program, "server") == 0) {
        std::ostringstream stream;
        PrintUsage(stream);
        return stream.str();
    }
    if (strcmp(program, "client") == 0)
        return client::UsageText();
    return std::nullopt;
}

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file)
        return std::nullopt;
    return content.str();
}

std::string WithVersion(std::string line) {
    for (size_t at = line.find(kVersionMark); at != std::string::npos;
         at = line.find(kVersionMark, at))
        line.replace(at, kVersionMark.size(), CHAFFWICK_REVISION);
    return line;
}

// The page: source with the usage line replaced; nothing when the source has
// no usage line.
std::optional<std::string> Page(const std::string& source, const std::string& usage) {
    std::istringstream lines(source);
    std::string page;
    bool placed = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == kUsageLine) {
            page += manual::UsageToRoff(usage);
            placed = true;
        } else {
            page += WithVersion(line) + "\n";
        }
    }
    if (!placed)
        return std::nullopt;
    return page;
}

int Fail(const std::string& problem) {
    std::cerr << "chaffwick-manual: " << problem << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> usage = argc == 4 ? UsageOf(argv[1]) : std::nullopt;
    if (!usage) {
        std::cerr << "usage: chaffwick-manual server|client SOURCE PAGE\n";
        return 2;
    }
    const std::optional<std::string> source = ReadFile(argv[2]);
    if (!source)
        return Fail(std::string("cannot read ") + argv[2]);
    const std::optional<std::string> page = Page(*source, *usage);
    if (!page)
        return Fail(std::string(argv[2]) + " has no line " + kUsageLine);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << *page;
    out.close();
    if (!out)
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
