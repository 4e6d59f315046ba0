// The header fields of a parsed GMime object, decoded for reading and
// indexed by name.
#pragma once

#include <SupportDefs.h>

#include <gmime/gmime.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Gullwing::Mail {

class HeaderFields {
public:
    // The fields of object (none for NULL) in the order of the message. A
    // message's own header is whole: GMime keeps its Content- fields with its
    // body, and they are merged back in by their place in the input.
    explicit HeaderFields(GMimeObject* object);

    // Name of the index-th field, NULL past the last.
    const char* NameAt(int32 index) const;
    // The index-th value of the fields called name (ASCII letters compared
    // without case), NULL past the last.
    const char* Value(const char* name, int32 index) const;

private:
    // A field's name and value in UTF-8; the value unfolded, with encoded
    // words decoded.
    struct Field {
        std::string name;
        std::string value;
    };

    std::vector<Field> m_Fields;
    // Lower-cased name to the indices of its fields, so that looking a value
    // up costs the same in a header of thousands of fields.
    std::unordered_map<std::string, std::vector<size_t>> m_ByName;
};

} // namespace Gullwing::Mail
