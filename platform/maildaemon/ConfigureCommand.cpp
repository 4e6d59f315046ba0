// ConfigureCommand: loading the add-on's panel, running its window under an
// application of the command's own, and storing what was saved.
#include "ConfigureCommand.h"

#include "AddOnLibrary.h"
#include "ChainFile.h"
#include "Diagnostics.h"
#include "PanelWindow.h"

#include <Application.h>
#include <Errors.h>
#include <Message.h>
#include <View.h>

#include <cstdlib>
#include <memory>

namespace MailDaemon {

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-maildaemon";

// Without a display the interface kit would show the window offscreen,
// where nobody could ever press its buttons.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}

// The add-on's file name without its folder and ".so".
std::string TitleOf(const std::string& addOnPath) {
    std::string title = addOnPath.substr(addOnPath.find_last_of('/') + 1);
    const size_t suffix = title.rfind(".so");
    if (suffix != std::string::npos && suffix > 0 && suffix + 3 == title.size())
        title.erase(suffix);
    return title;
}

// Shows the panel until the user saves or cancels; saved becomes true, with
// settings and metaData as the panel archived them, once it was saved.
int RunPanel(const std::string& addOnPath, BMessage* settings, BMessage* metaData, bool* saved) {
    AddOnLibrary library;
    std::string reason;
    Gullwing::Mail::InstantiatePanelFunction instantiate = nullptr;
    if (library.Load(addOnPath, &reason) == B_OK)
        instantiate = library.PanelEntry(&reason);
    const std::unique_ptr<BView> panel(instantiate != nullptr ? instantiate(settings, metaData)
                                                              : nullptr);
    if (panel == nullptr) {
        if (reason.empty())
            reason = "instantiate_config_panel made no panel";
        ReportError("filter '" + addOnPath + "' has no panel: " + reason);
        return kExitNotCarriedOut;
    }
    BApplication application(kSignature);
    if (application.InitCheck() != B_OK) {
        ReportError(application.InitCheck() == B_ALREADY_RUNNING
                        ? std::string("a configuration window is open already")
                        : std::string("cannot open a window: ") + application.InitFailure());
        return kExitNotCarriedOut;
    }
    PanelWindow* window = new PanelWindow(TitleOf(addOnPath).c_str(), panel.get(), settings, saved);
    window->Show();
    application.Run();
    return kExitSuccess;
}

} // namespace

int ConfigureFilter(const Arguments& arguments) {
    ChainFile file;
    int status = file.Load();
    Gullwing::Mail::Chain* chain = nullptr;
    Gullwing::Mail::ChainFilter* filter = nullptr;
    if (status == kExitSuccess)
        status = file.FindChain(arguments[0], &chain);
    if (status == kExitSuccess)
        status = ChainFile::FindFilter(chain, arguments[1], &filter);
    if (status != kExitSuccess)
        return status;
    if (!HasDisplay()) {
        ReportError("no display to show the panel on (DISPLAY is not set)");
        return kExitNotCarriedOut;
    }
    BMessage settings(filter->settings);
    BMessage metaData(*chain->MetaData());
    bool saved = false;
    status = RunPanel(filter->addOnPath.Std(), &settings, &metaData, &saved);
    if (status != kExitSuccess || !saved)
        return status;
    filter->settings = settings;
    *chain->MetaData() = metaData;
    return file.Save();
}

} // namespace MailDaemon
