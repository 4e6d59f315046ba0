// BPicture: a QPicture recorded by a view.
#include "Picture.h"

#include <QPicture>

// Gives each BPicture a QPicture of its own, which copying and Recording dereference without a
// null check, so m_Recording must stay set.
BPicture::BPicture() : m_Recording(std::make_unique<QPicture>()) {}

// Defined here because unique_ptr needs the complete QPicture to delete it, and the header only
// declares it.
BPicture::~BPicture() = default;

BPicture::BPicture(const BPicture& other)
    : m_Recording(std::make_unique<QPicture>(*other.m_Recording)) {}

BPicture& BPicture::operator=(const BPicture& other) {
    if (this != &other) {
        *m_Recording = *other.m_Recording;
    }
    return *this;
}

const QPicture& BPicture::Recording() const {
    return *m_Recording;
}
