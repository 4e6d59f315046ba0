/*
 * Lists the objects directly below a GMime object and uses that list to check how deep a whole
 * tree goes. The listed pointers carry no reference of their own, so they are good only while the
 * tree lives.
 */
#include "PartTree.h"

#include <utility>

namespace Gullwing::Mail {

std::vector<GMimeObject*> SubPartsOf(GMimeObject* object) {
    std::vector<GMimeObject*> parts;
    if (GMIME_IS_MESSAGE(object)) {
        if (GMimeObject* body = g_mime_message_get_mime_part(GMIME_MESSAGE(object)))
            parts.push_back(body);
    } else if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; i++) {
            if (GMimeObject* part = g_mime_multipart_get_part(multipart, i))
                parts.push_back(part);
        }
    } else if (GMIME_IS_MESSAGE_PART(object)) {
        if (GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object)))
            parts.push_back(GMIME_OBJECT(message));
    }
    return parts;
}

bool IsWithinNestingLimit(GMimeObject* root) {
    std::vector<std::pair<GMimeObject*, int32>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [object, level] = pending.back();
        pending.pop_back();
        // The root is level 0, so an object at kMaxNestingLevel passes and one a level deeper
        // fails the tree at once, before its own parts are listed.
        if (level > kMaxNestingLevel)
            return false;
        for (GMimeObject* part : SubPartsOf(object))
            pending.emplace_back(part, level + 1);
    }
    return true;
}

} // namespace Gullwing::Mail
