// A message parsed by GMime, and a component's place in one.
#pragma once

#include <SupportDefs.h>

#include <gmime/gmime.h>

#include <memory>

namespace Gullwing::Mail {

class MessageBytes;

// The object tree of one parsed message with the parser options that its
// header values refer to. Components made from it share it, so the tree
// lives as long as any of them.
class ParsedMessage {
public:
    // Parses bytes as one RFC 822 message, taking them over. B_BAD_DATA when
    // they hold no header or nest deeper than kMaxNestingLevel, B_NO_MEMORY
    // when memory runs out.
    static status_t Parse(MessageBytes* bytes, std::shared_ptr<const ParsedMessage>* parsed);

    ~ParsedMessage();
    ParsedMessage(const ParsedMessage&) = delete;
    ParsedMessage& operator=(const ParsedMessage&) = delete;

    GMimeObject* Root() const { return GMIME_OBJECT(m_Root); }

private:
    ParsedMessage();
    static void NoteWarning(gint64 offset, GMimeParserWarning warning, const gchar* item,
                            gpointer self);

    GMimeParserOptions* m_Options = nullptr;
    GMimeMessage* m_Root = nullptr;
    bool m_NestingOverflow = false;
};

// One object of a parsed message; object is NULL for nothing.
struct PartSource {
    std::shared_ptr<const ParsedMessage> message;
    GMimeObject* object = nullptr;
};

} // namespace Gullwing::Mail
