// BPropertyInfo: the description of the scripting properties a handler
// supports, as a table of property_info rows, with a flattened form that
// travels in the "messages" field of a B_GET_SUPPORTED_SUITES reply.
#pragma once

#include <SupportDefs.h>

class BMessage;

struct compound_type {
    struct field_pair {
        const char* name;
        type_code type;
    };
    field_pair pairs[5];
};

// One property: the commands and specifier forms it accepts (each list ends
// at the first 0), a usage text, and a number for the handler's own use.
struct property_info {
    const char* name;
    uint32 commands[10];
    uint32 specifiers[10];
    const char* usage;
    uint32 extra_data;
    uint32 types[10];
    compound_type ctypes[3];
    uint32 _reserved[10];
};

enum value_kind {
    B_COMMAND_KIND = 0,
    B_TYPE_CODE_KIND = 1,
};

struct value_info {
    const char* name;
    uint32 value;
    value_kind kind;
    const char* usage;
    uint32 extra_data;
    uint32 _reserved[10];
};

class BPropertyInfo {
public:
    // Tables end with a row whose name is null. Without freeOnDelete the
    // tables stay the caller's; with it (and after Unflatten) the object
    // owns them: arrays made with new[], each string its own malloc.
    BPropertyInfo(property_info* properties = nullptr, value_info* values = nullptr,
                  bool freeOnDelete = false);
    virtual ~BPropertyInfo();
    BPropertyInfo(const BPropertyInfo&) = delete;
    BPropertyInfo& operator=(const BPropertyInfo&) = delete;

    // The index of the first row that names property (without case),
    // accepts the message's what-code and the specifier form (an empty list
    // accepts any); -1 for none. data, when given, receives the row's uint32
    // extra_data.
    virtual int32 FindMatch(BMessage* message, int32 index, BMessage* specifier, int32 form,
                            const char* property, void* data = nullptr) const;

    const property_info* Properties() const { return m_Properties; }
    const value_info* Values() const { return m_Values; }
    int32 CountProperties() const;
    int32 CountValues() const;

    // The flattened form (type B_PROPERTY_INFO_TYPE), read with every length
    // checked.
    bool IsFixedSize() const { return false; }
    type_code TypeCode() const;
    bool AllowsTypeCode(type_code code) const;
    ssize_t FlattenedSize() const;
    status_t Flatten(void* buffer, ssize_t size) const;
    status_t Unflatten(type_code code, const void* buffer, ssize_t size);

    void PrintToStream() const;

private:
    void FreeTables();

    property_info* m_Properties;
    value_info* m_Values;
    bool m_FreeOnDelete;
};

// Adds one suite to a B_GET_SUPPORTED_SUITES reply: its name to "suites" and
// the flattened info to "messages", whose items (one per suite, in the same
// order) are of variable size.
status_t add_supported_suite(BMessage* data, const char* suite, const BPropertyInfo& info);
