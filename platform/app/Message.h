// BMessage: a what-code and typed, named fields, each holding one or more
// items of its type. Messages travel between loopers and processes, carry
// scripting specifiers, and are the format of the settings file.
#pragma once

#include <Point.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <memory>
#include <string>
#include <vector>

class BDataIO;
class BHandler;
class BLooper;
class BMessenger;
struct entry_ref;

namespace BPrivate {

// Where the reply to a message goes, and whether it has been given. Shared by
// every copy of a message that still owes a reply; the platform's messaging
// code implements it (local waiter, local looper, or a remote process).
class ReplyTarget;

// One named field: a type and its items, each item the bytes of one value.
struct MessageField {
    std::string name;
    type_code type;
    bool fixedSize;
    std::vector<std::string> items;
};

class MessageAccess; // the messaging code's access to the private parts

// The field of a message that holds its specifier stack.
inline constexpr const char* kSpecifiersField = "specifiers";

// Checks the bytes of one item against the rules of its type: the exact size
// of a fixed-size type, one NUL at the end of a string or reference (and no
// other). B_BAD_VALUE when they break them.
status_t CheckMessageItem(type_code type, const char* data, size_t size);

} // namespace BPrivate

class BMessage {
public:
    uint32 what = 0;

    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    virtual ~BMessage();

    // Field information. GetInfo by index walks the fields of a type in the
    // order they were added (B_ANY_TYPE for all).
    status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
    status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
    status_t GetInfo(type_code type, int32 index, char** nameFound, type_code* typeFound,
                     int32* countFound = nullptr) const;
    int32 CountNames(type_code type) const;
    bool IsEmpty() const;
    void MakeEmpty();
    bool HasData(const char* name, type_code type, int32 index = 0) const;

    status_t RemoveName(const char* name);
    status_t RemoveData(const char* name, int32 index = 0);

    // Generic access. All items of a fixed-size field have the same size, at
    // least one byte. A field keeps the type it was created with: adding
    // another type under the same name gives B_BAD_TYPE.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                     bool isFixedSize = true, int32 count = 1);
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
                      ssize_t* numBytes) const;
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
                         ssize_t numBytes);
    status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);

    // Typed access. Find gives B_NAME_NOT_FOUND for a missing field,
    // B_BAD_TYPE for one of another type and B_BAD_INDEX past its last item.
    status_t AddString(const char* name, const char* string);
    status_t AddString(const char* name, const BString& string);
    status_t AddBool(const char* name, bool value);
    status_t AddInt8(const char* name, int8 value);
    status_t AddInt16(const char* name, int16 value);
    status_t AddInt32(const char* name, int32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddFloat(const char* name, float value);
    status_t AddDouble(const char* name, double value);
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddRef(const char* name, const entry_ref* ref);
    status_t AddPoint(const char* name, BPoint point);
    status_t AddMessage(const char* name, const BMessage* message);

    status_t FindString(const char* name, const char** string) const;
    status_t FindString(const char* name, int32 index, const char** string) const;
    status_t FindString(const char* name, BString* string) const;
    status_t FindString(const char* name, int32 index, BString* string) const;
    status_t FindBool(const char* name, bool* value) const;
    status_t FindBool(const char* name, int32 index, bool* value) const;
    status_t FindInt8(const char* name, int8* value) const;
    status_t FindInt8(const char* name, int32 index, int8* value) const;
    status_t FindInt16(const char* name, int16* value) const;
    status_t FindInt16(const char* name, int32 index, int16* value) const;
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindInt64(const char* name, int32 index, int64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    status_t FindFloat(const char* name, int32 index, float* value) const;
    status_t FindDouble(const char* name, double* value) const;
    status_t FindDouble(const char* name, int32 index, double* value) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindPointer(const char* name, int32 index, void** pointer) const;
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    status_t FindPoint(const char* name, BPoint* point) const;
    status_t FindPoint(const char* name, int32 index, BPoint* point) const;
    status_t FindMessage(const char* name, BMessage* message) const;
    status_t FindMessage(const char* name, int32 index, BMessage* message) const;

    status_t ReplaceString(const char* name, const char* string);
    status_t ReplaceString(const char* name, int32 index, const char* string);
    status_t ReplaceBool(const char* name, bool value);
    status_t ReplaceBool(const char* name, int32 index, bool value);
    status_t ReplaceInt32(const char* name, int32 value);
    status_t ReplaceInt32(const char* name, int32 index, int32 value);
    status_t ReplaceInt64(const char* name, int64 value);
    status_t ReplaceFloat(const char* name, float value);
    status_t ReplaceDouble(const char* name, double value);
    status_t ReplacePointer(const char* name, const void* pointer);
    status_t ReplaceRef(const char* name, const entry_ref* ref);
    status_t ReplaceMessage(const char* name, const BMessage* message);

    bool HasString(const char* name, int32 index = 0) const;
    bool HasBool(const char* name, int32 index = 0) const;
    bool HasInt32(const char* name, int32 index = 0) const;
    bool HasInt64(const char* name, int32 index = 0) const;
    bool HasFloat(const char* name, int32 index = 0) const;
    bool HasDouble(const char* name, int32 index = 0) const;
    bool HasPointer(const char* name, int32 index = 0) const;
    bool HasRef(const char* name, int32 index = 0) const;
    bool HasPoint(const char* name, int32 index = 0) const;
    bool HasMessage(const char* name, int32 index = 0) const;

    // Values with a fallback for a missing or mistyped item.
    const char* GetString(const char* name, const char* defaultValue) const;
    bool GetBool(const char* name, bool defaultValue) const;
    int32 GetInt32(const char* name, int32 defaultValue) const;
    int64 GetInt64(const char* name, int64 defaultValue) const;
    float GetFloat(const char* name, float defaultValue) const;
    double GetDouble(const char* name, double defaultValue) const;

    // The flattened form: what-code, specifier state and every field, in a
    // versioned format of this platform (see MessageFlattening.cpp). Pointer
    // items are flattened as their value and are meaningful only in the
    // process that made them. Unflatten checks every length and count and
    // fails with B_BAD_DATA (or B_NOT_A_MESSAGE for foreign bytes) on
    // anything malformed, leaving the message empty.
    ssize_t FlattenedSize() const;
    status_t Flatten(char* buffer, ssize_t size) const;
    status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
    status_t Unflatten(const char* flatBuffer, size_t size);
    status_t Unflatten(BDataIO* stream);

    // Scripting specifiers, kept in the field "specifiers" (B_MESSAGE_TYPE).
    // Adding one makes it the current specifier; PopSpecifier steps back to
    // the previous one.
    status_t AddSpecifier(const char* property);
    status_t AddSpecifier(const char* property, int32 index);
    status_t AddSpecifier(const char* property, int32 index, int32 range);
    status_t AddSpecifier(const char* property, const char* name);
    status_t AddSpecifier(const BMessage* specifier);
    status_t SetCurrentSpecifier(int32 index);
    // B_BAD_SCRIPT_SYNTAX when there is no current specifier.
    status_t GetCurrentSpecifier(int32* index, BMessage* specifier = nullptr, int32* what = nullptr,
                                 const char** property = nullptr) const;
    bool HasSpecifiers() const;
    status_t PopSpecifier();

    // Replies. A message whose sender waits for a reply gets exactly one:
    // the first SendReply, or B_NO_REPLY when the last copy that owes it is
    // deleted unanswered. A second reply gives B_DUPLICATE_REPLY.
    status_t SendReply(uint32 command, BHandler* replyTo = nullptr);
    status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr,
                       bigtime_t timeout = B_INFINITE_TIMEOUT);
    status_t SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT);
    status_t SendReply(uint32 command, BMessage* replyToReply);
    status_t SendReply(BMessage* reply, BMessage* replyToReply,
                       bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
                       bigtime_t replyTimeout = B_INFINITE_TIMEOUT);
    bool IsSourceWaiting() const; // a reply is owed and not yet given
    bool IsSourceRemote() const;  // the sender is another process
    bool WasDelivered() const;
    bool IsReply() const;
    BMessenger ReturnAddress() const;

    // Writes a readable dump of the message to the standard output stream.
    void PrintToStream() const;

private:
    friend class BPrivate::MessageAccess;

    BPrivate::MessageField* FindField(const char* name);
    const BPrivate::MessageField* FindField(const char* name) const;
    status_t FindItem(const char* name, type_code type, int32 index,
                      const std::string** item) const;

    // Empties the message of its fields, specifiers, what-code and reply
    // flag, as a failed Unflatten leaves it; the reply obligation stays.
    void Reset();

    // The first item of the string field name of a flattened message, found
    // in place: the pointer returned lies inside flat.
    static status_t FindFlattenedString(const std::string& flat, const char* name,
                                        const char** string);

    std::vector<BPrivate::MessageField> m_Fields;
    int32 m_CurrentSpecifier = -1; // index into "specifiers", -1 for none
    bool m_IsReply = false;
    bool m_WasDelivered = false;
    std::shared_ptr<BPrivate::ReplyTarget> m_ReplyTarget; // null: no reply owed
};
