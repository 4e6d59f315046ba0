/*
 * Lists a part's sub-parts and wraps each in a Component when it is first asked for. ReadSubParts
 * sizes both vectors alike, so one index serves both, and an empty slot means not made yet.
 * Setting a new part destroys the components made so far, and pointers from GetComponent go with
 * them.
 */
#include "MailContainer.h"

#include "ComponentFactory.h"
#include "ParsedMessage.h"
#include "PartTree.h"

#include <new>

namespace Gullwing::Mail {

Container::Container() = default;

Container::Container(const PartSource& source) : Component(source) {
    ReadSubParts();
}

Container::~Container() = default;

void Container::SetPart(const PartSource& source) {
    Component::SetPart(source);
    ReadSubParts();
}

void Container::ReadSubParts() {
    // Cleared first, since resize alone would keep components of the old part.
    m_Components.clear();
    m_SubParts = SubPartsOf(Part());
    m_Components.resize(m_SubParts.size());
}

int32 Container::CountComponents() const {
    return int32(m_SubParts.size());
}

Component* Container::GetComponent(int32 index, bool) {
    if (index < 0 || size_t(index) >= m_SubParts.size())
        return nullptr;
    std::unique_ptr<Component>& component = m_Components[size_t(index)];
    if (component == nullptr) {
        try {
            component = NewComponent({Parsed(), m_SubParts[size_t(index)]});
        } catch (const std::bad_alloc&) {
            // The slot stays empty, so a later call tries again.
            return nullptr;
        }
    }
    return component.get();
}

status_t Container::GetDecodedData(BPositionIO* data) {
    return data != nullptr ? B_OK : B_BAD_VALUE;
}

} // namespace Gullwing::Mail
