// StatusView: the figures of one run of a chain.
#include "StatusView.h"

namespace Gullwing::Mail {

StatusView::~StatusView() = default;

void StatusView::SetMaximum(int32 maximum) {
    m_Maximum = maximum;
    m_Announced = true;
    Update();
}

void StatusView::SetTotalItems(int32 items) {
    m_TotalItems = items;
    m_Announced = true;
    Update();
}

void StatusView::MessageDone(int32 bytes) {
    m_Progress += bytes;
    m_ItemsDone++;
    Update();
}

void StatusView::Update() {}

} // namespace Gullwing::Mail
