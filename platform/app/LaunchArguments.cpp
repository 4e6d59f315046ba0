// "--open FILE..." asks the program to open the files (a file manager starts
// it that way): the option and every argument after it are taken out of the
// arguments, and the files become references with absolute paths.
#include "LaunchArguments.h"

#include "AppDefs.h"
#include "Application.h"
#include "Message.h"

#include <Entry.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kOpenOption = "--open";

// The record that the functions below share; each of them holds the mutex while it reads or writes
// the lists.
struct Launch {
    std::mutex mutex;
    std::vector<std::string> arguments;
    std::vector<std::string> files; // absolute paths
};

Launch& TheLaunch() {
    static Launch launch;
    return launch;
}

// Resolves against the directory that is current at the call, so the result holds if the program
// changes directory later. In /home/a, "../b/./c/" becomes "/home/b/c". The work is done on the
// text: the file need not exist, and symbolic links are not followed. On an error the name is
// returned as given.
std::string AbsolutePath(const char* file) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error)
        return file;
    std::string normal = path.lexically_normal().string();
    // The root "/" has size 1 and keeps its slash.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string CurrentDirectory() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

} // namespace

void BPrivate::SetLaunchArguments(int argc, char** argv) {
    Launch& launch = TheLaunch();
    std::lock_guard<std::mutex> guard(launch.mutex);
    launch.arguments.clear();
    launch.files.clear();
    // The search starts after the program name, which is therefore kept whatever it is. For "app
    // -v --open x --open", kept ends at 2: the arguments are "app" and "-v", the files "x" and a
    // second "--open", since only the first one counts as the option. Without the option kept
    // reaches argc, and no files are recorded.
    int kept = argc > 0 ? 1 : 0;
    while (kept < argc && strcmp(argv[kept], kOpenOption) != 0)
        kept++;
    for (int i = 0; i < kept; i++)
        launch.arguments.emplace_back(argv[i]);
    for (int i = kept + 1; i < argc; i++)
        launch.files.push_back(AbsolutePath(argv[i]));
}

int BPrivate::LaunchArgumentCount() {
    Launch& launch = TheLaunch();
    std::lock_guard<std::mutex> guard(launch.mutex);
    return int(launch.arguments.size());
}

bool BPrivate::MakeLaunchArgvMessage(BMessage* message) {
    Launch& launch = TheLaunch();
    std::lock_guard<std::mutex> guard(launch.mutex);
    // A single argument is the program name alone. The message is left untouched then.
    if (launch.arguments.size() < 2)
        return false;
    *message = BMessage(B_ARGV_RECEIVED);
    message->AddInt32("argc", int32(launch.arguments.size()));
    for (const std::string& argument : launch.arguments)
        message->AddString("argv", argument.c_str());
    // Read when the message is made, not when the arguments were recorded. If the directory can't
    // be determined, "cwd" is left out.
    const std::string directory = CurrentDirectory();
    if (!directory.empty())
        message->AddString("cwd", directory.c_str());
    return true;
}

// The record is not used up: a further call gives the same files until SetLaunchArguments replaces
// them.
bool BPrivate::MakeLaunchRefsMessage(BMessage* message) {
    Launch& launch = TheLaunch();
    std::lock_guard<std::mutex> guard(launch.mutex);
    if (launch.files.empty())
        return false;
    *message = BMessage(B_REFS_RECEIVED);
    for (const std::string& file : launch.files) {
        const entry_ref ref(file.c_str());
        message->AddRef("refs", &ref);
    }
    return true;
}
