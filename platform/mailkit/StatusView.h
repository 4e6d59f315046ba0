// StatusView: the progress of one run of a chain. The producer announces
// what the run holds (SetMaximum in bytes, SetTotalItems in messages); the
// daemon reports each message as it is done. A subclass shows the figures
// (the daemon's terminal view); this base only keeps them. Nothing is shown
// for a run whose producer announced nothing.
#pragma once

#include <SupportDefs.h>

namespace Gullwing::Mail {

class StatusView {
public:
    StatusView() = default;
    virtual ~StatusView();
    StatusView(const StatusView&) = delete;
    StatusView& operator=(const StatusView&) = delete;

    void SetMaximum(int32 maximum);
    void SetTotalItems(int32 items);
    // One message is done (sent or not); bytes is its size as handed out.
    void MessageDone(int32 bytes);

    int32 Maximum() const { return m_Maximum; }
    int32 TotalItems() const { return m_TotalItems; }
    int32 Progress() const { return m_Progress; }
    int32 ItemsDone() const { return m_ItemsDone; }
    // Whether the producer announced the run (a maximum or an item count).
    bool IsAnnounced() const { return m_Announced; }

protected:
    // Called after every change of the figures.
    virtual void Update();

private:
    int32 m_Maximum = 0;
    int32 m_TotalItems = 0;
    int32 m_Progress = 0;
    int32 m_ItemsDone = 0;
    bool m_Announced = false;
};

} // namespace Gullwing::Mail
