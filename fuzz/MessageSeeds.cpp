// Writes the seed corpus of fuzz_message_unflatten: a few flattened messages
// of the kinds this system exchanges, one file each, into the directory given.
#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Three kinds of scalar field in one flat message: a string of variable length next to bools and
// int32s of fixed size, with no nesting and no specifier.
BMessage Settings() {
    BMessage message(FourCC('C', 'W', 'K', 'S'));
    message.AddString("DatabaseFileName", "/home/user/.config/Chaffwick/Chaffwick Database");
    message.AddBool("ServerMode", true);
    message.AddBool("IgnorePreviousClassification", false);
    message.AddInt32("PurgeAge", 2000);
    message.AddInt32("PurgePopularity", 2);
    message.AddInt32("ScoringMode", 1);
    message.AddInt32("TokenizeMode", 4);
    return message;
}

// The four specifiers take different forms: an index, a range, a name and a bare property. They
// give the fuzzer a specifier stack to mutate, which no other seed has.
BMessage Request() {
    BMessage message(B_SET_PROPERTY);
    message.AddSpecifier("Window", 1);
    message.AddSpecifier("Word", 2, 5);
    message.AddSpecifier("View", "words");
    message.AddSpecifier("Evaluate");
    message.AddString("data", "/home/user/mail/in/0042");
    return message;
}

// Two fields with three items each. Strings of different lengths and floats of one size make both
// item layouts appear with a count above 1.
BMessage Reply() {
    BMessage message(B_REPLY);
    message.AddString("CommandText", "Set Evaluate \"/home/user/mail/in/0042\"");
    message.AddFloat("result", 0.97f);
    const char* words[] = {"viagra", "free", "offer"};
    const float ratios[] = {0.99f, 0.8f, 0.75f};
    // Item i of "ratios" belongs to item i of "words", so both are added in the same round: "free"
    // and 0.8 share index 1.
    for (int i = 0; i < 3; i++) {
        message.AddString("words", words[i]);
        message.AddFloat("ratios", ratios[i]);
    }
    message.AddInt32("error", 0);
    return message;
}

// Holds the field types that the other seeds lack, and the only nested message.
BMessage EveryType() {
    BMessage inner(B_SIMPLE_DATA);
    entry_ref ref;
    ref.path = "/home/user/mail/spam/1";
    inner.AddRef("refs", &ref);
    inner.AddPoint("_drop_point_", BPoint(12, 34));
    BMessage message(FourCC('T', 'Y', 'P', 'E'));
    message.AddInt8("int8", -5);
    message.AddInt16("int16", 1234);
    // Needs more than 32 bits (-1099511627776), so the upper half of the item is not mere sign
    // extension.
    message.AddInt64("int64", -(1LL << 40));
    message.AddDouble("double", 2.5);
    // A null pointer keeps the seed the same from run to run, which a real address would not.
    message.AddPointer("pointer", nullptr);
    // The length leaves out the literal's closing zero byte. The last argument tells whether items
    // have a fixed size: false here, true for the next field.
    message.AddData("raw", B_RAW_TYPE, "\x01\x02\x03", 3, false);
    message.AddData("fixed", B_UINT32_TYPE, "\x01\x02\x03\x04", 4, true);
    message.AddMessage("drop", &inner);
    // Added twice, so that the field has two items, each a whole message.
    message.AddMessage("drop", &inner);
    return message;
}

// The buffer gets exactly the flattened size before the file is opened, so a message that can't be
// flattened leaves no file behind.
bool Write(const std::string& path, const BMessage& message) {
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    if (message.Flatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and closing can itself report a failure to
    // write out buffered bytes.
    return fclose(file) == 0 && written;
}

} // namespace

// The directory must exist already, while files of the same names in it are overwritten. Wrong
// usage gives 2; the first failed write ends the run with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::vector<std::pair<const char*, BMessage>> seeds = {
        {"empty", BMessage()}, {"settings", Settings()},    {"request", Request()},
        {"reply", Reply()},    {"every-type", EveryType()},
    };
    for (const auto& [name, message] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!Write(path, message)) {
            fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
