// Container: a part that holds other parts. As a class of its own it is an
// attached message (message/rfc822), whose one sub-part is that message.
#pragma once

#include "MailComponent.h"

#include <vector>

namespace Gullwing::Mail {

class Container : public Component {
public:
    Container();
    explicit Container(const PartSource& source);
    ~Container() override;

    int32 CountComponents() const;
    // The index-th sub-part, owned by the container, or NULL past the last.
    // Sub-parts are parsed with the message, so parseNow changes nothing.
    Component* GetComponent(int32 index, bool parseNow = false);

    // A container's content lies in its sub-parts: writes nothing.
    status_t GetDecodedData(BPositionIO* data) override;

protected:
    void SetPart(const PartSource& source) override;

private:
    void ReadSubParts();

    std::vector<GMimeObject*> m_SubParts;
    std::vector<std::unique_ptr<Component>> m_Components; // made on first request
};

} // namespace Gullwing::Mail
