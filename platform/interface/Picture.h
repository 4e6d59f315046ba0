// BPicture: drawing calls recorded by a view between BeginPicture and
// EndPicture, to be played back (by a picture button, say) at any place.
#pragma once

#include <memory>

class QPicture;

class BPicture {
public:
    BPicture();
    ~BPicture();
    BPicture(const BPicture& other);
    BPicture& operator=(const BPicture& other);

    // The recording; for the kit's widgets, on any thread.
    const QPicture& Recording() const;

private:
    friend class BView;
    std::unique_ptr<QPicture> m_Recording;
};
