// What the mail daemon's tests share: the test add-ons, chains made of them,
// and small files and programs written into the test's home.
#pragma once

#include <MailChain.h>

#include <string>
#include <utility>
#include <vector>

// The path of a test add-on (ListProducer, AppendFilter, ...).
std::string TestAddOn(const std::string& name);

// A filter record of a chain: an add-on path and its string settings
// (a key given twice keeps both values, in order).
Gullwing::Mail::ChainFilter
FilterOf(const std::string& addOnPath,
         const std::vector<std::pair<std::string, std::string>>& settings = {});

// The texts one a line, as the test producer's "files" takes them.
std::string Lines(const std::vector<std::string>& texts);

// The names in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// An executable shell script at path.
void WriteScript(const std::string& path, const std::string& body);
