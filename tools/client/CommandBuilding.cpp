// Building the command message.
#include "CommandBuilding.h"

#include "ArgumentConversion.h"
#include "ClientExit.h"
#include "PropertyTable.h"
#include "ValueInput.h"

#include <AppDefs.h>
#include <Errors.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace client {

namespace {

bool PropertyTakesPathName(const char* property) {
    const int32 number = FindPropertyNumber(property);
    // Testing the sign first keeps a negative "not found" number from being cast to a huge
    // unsigned one.
    return number >= 0 && TakesPathName(uint32(number));
}

} // namespace

// A relative path name is taken from this process's own directory, as the
// user meant it.
int BuildCommand(const Options& options, BMessage* command) {
    // A quit request is complete without specifier or value, so it returns before the property is
    // used.
    if (options.quit) {
        command->what = B_QUIT_REQUESTED;
        return kSucceeded;
    }
    command->what = options.command;
    command->AddSpecifier(options.property);
    status_t status = B_OK;
    // Text from a file or the standard input is added as a plain string: it is neither converted
    // nor taken as a path name to resolve.
    if (options.source != ValueSource::Arguments) {
        std::string value;
        const int result = ReadValueSource(options, &value);
        if (result != kSucceeded)
            return result;
        // c_str() would end at a NUL byte, but ReadValueSource has already refused such a value.
        status = command->AddString(g_DataName, value.c_str());
    } else if (options.value != nullptr && PropertyTakesPathName(options.property)) {
        // The error_code overload reports a failure here instead of throwing; the conversion then
        // gets a null directory rather than an empty one.
        std::error_code error;
        const std::string directory = std::filesystem::current_path(error).string();
        status = AddConvertedPathValue(command, g_DataName, options.value,
                                       error ? nullptr : directory.c_str());
    } else if (options.value != nullptr) {
        status = AddConvertedValue(command, g_DataName, options.value);
    }
    // A command without a value arrives here with B_OK still set and is sent without a data field.
    if (status != B_OK) {
        std::cerr << kProgramName << ": cannot build the command: " << StatusText(status) << "\n";
        return kFailed;
    }
    return kSucceeded;
}

} // namespace client
