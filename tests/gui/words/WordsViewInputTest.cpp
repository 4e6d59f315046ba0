// The words view driven as a person would: the arrow buttons clicked, keys
// typed, the wheel turned, the view clicked for the focus and files dropped
// on its three thirds.
#include "WordsTestSupport.h"

#include "CommanderLooper.h"
#include "Globals.h"
#include "MessagingTestSupport.h"

#include <Entry.h>
#include <InterfaceThread.h>
#include <MessageQueue.h>
#include <PictureButton.h>
#include <ViewAccess.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using namespace std::chrono_literals;

// Longer than the pause that ends a run of typing.
constexpr auto kTypingPause = 1100ms;

// The words: one that sorts before the start text "a", then word00 to
// word39.
constexpr int kWordCount = 41;

std::string WordAt(int index) {
    if (index == 0)
        return "1one";
    const int number = index - 1;
    return std::string("word") + char('0' + number / 10) + char('0' + number % 10);
}

class WordsViewInputTest : public words_test::WordsViewTest {
protected:
    void SetUp() override {
        WordsViewTest::SetUp();
        words_test::WordList words;
        for (int index = 0; index < kWordCount; index++)
            words.push_back({WordAt(index), StatisticsStruct{19, 4, 0}});
        SetDatabase(10, 10, words);
    }

    QWidget* WidgetOf(BView* view) {
        QWidget* widget = nullptr;
        InterfaceThread::Call([&] { widget = ViewAccess::Widget(view); });
        return widget;
    }

    BView* ViewNamed(const char* name) {
        BView* view = nullptr;
        InWindow([&] { view = m_View->FindView(name); });
        return view;
    }

    void Click(BView* view) {
        QWidget* widget = WidgetOf(view);
        InterfaceThread::Call([&] { QTest::mouseClick(widget, Qt::LeftButton); });
        Sync();
    }

    void Type(const QString& text) {
        QWidget* widget = WidgetOf(m_View);
        InterfaceThread::Call([&] { QTest::keyClicks(widget, text); });
        Sync();
    }

    void Press(Qt::Key key) {
        QWidget* widget = WidgetOf(m_View);
        InterfaceThread::Call([&] { QTest::keyClick(widget, key); });
        Sync();
    }

    // One key event that carries the whole text, as an input method gives.
    void TypeAtOnce(const QString& text) {
        QWidget* widget = WidgetOf(m_View);
        InterfaceThread::Call(
            [&] { QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, text, {}); });
        Sync();
    }

    // notches > 0 turns the wheel away from the user, to scroll up.
    void TurnWheel(int notches) {
        QWidget* widget = WidgetOf(m_View);
        InterfaceThread::Call([&] {
            const QPointF inside(100, 100);
            QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(),
                              QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &event);
        });
        Sync();
    }

    int PageSize() { return std::max(int(299 / words_test::ViewRowMetrics().line - 1), 1); }

    // Drops the file at x (and halfway down) in the view's coordinates. The
    // window may be busy with it for as long as an estimate's alert shows.
    void Drop(const std::string& path, float x) {
        BMessage drop(B_SIMPLE_DATA);
        const entry_ref ref(path.c_str());
        drop.AddRef("refs", &ref);
        InWindow([&] { drop.AddPoint("_drop_point_", m_View->ConvertToScreen(BPoint(x, 150))); });
        Post(&drop);
    }
};

TEST_F(WordsViewInputTest, TheArrowButtonsStandInTheStripAndFollowItsEdges) {
    const struct {
        const char* name;
        float top;
        float bottom;
        uint32 code;
        uint32 resizingMode;
        float grownTop; // after the window grew by 100 pixels each way
    } buttons[] = {
        {"Up Line", 0, 28, g_LineUpCode, B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0},
        {"Up Page", 29, 57, g_PageUpCode, B_FOLLOW_RIGHT | B_FOLLOW_TOP, 29},
        {"Down Page", 299 - 71, 299 - 43, g_PageDownCode, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
         399 - 71},
        {"Down Line", 299 - 42, 299 - 14, g_LineDownCode, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
         399 - 42},
    };
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<BPictureButton*>(ViewNamed(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        InWindow([&] {
            EXPECT_EQ(button->Frame(), BRect(575, b.top, 589, b.bottom)) << b.name;
            EXPECT_EQ(button->Command(), b.code) << b.name;
            EXPECT_EQ(button->ResizingMode(), b.resizingMode) << b.name;
            EXPECT_EQ(button->Behavior(), uint32(B_ONE_STATE_BUTTON)) << b.name;
        });
    }
    InWindow([&] { m_Window->ResizeTo(689, 399); });
    Sync();
    for (const auto& b : buttons) {
        InWindow([&] {
            EXPECT_EQ(m_View->FindView(b.name)->Frame(),
                      BRect(675, b.grownTop, 689, b.grownTop + 28))
                << b.name;
        });
    }
}

// The "off" picture: the arrow filled in black with a grey outline, on the
// view's colour; the "on" picture while the button is held: the arrow in
// grey.
TEST_F(WordsViewInputTest, TheArrowsAreDrawnInBlackAndWhileHeldInGrey) {
    QWidget* widget = WidgetOf(ViewNamed("Up Line"));
    rgb_color background;
    InWindow([&] { background = m_View->ViewColor(); });
    QImage image;
    InterfaceThread::Call([&] { image = widget->grab().toImage(); });
    EXPECT_EQ(words_test::PixelAt(image, 8, 20), (rgb_color{0, 0, 0, 255})); // in the shaft
    EXPECT_EQ(words_test::PixelAt(image, 1, 25), background);
    // The outline along the arrow head's lower edge, perhaps blended.
    bool outlined = false;
    for (int x = 0; x < image.width(); x++) {
        const rgb_color pixel = words_test::PixelAt(image, x, 12);
        outlined |= pixel.red == pixel.green && pixel.green == pixel.blue && pixel.red > 100 &&
                    pixel.red < 230;
    }
    EXPECT_TRUE(outlined);

    InterfaceThread::Call([&] {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(8, 20));
        image = widget->grab().toImage();
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(8, 20));
    });
    EXPECT_EQ(words_test::PixelAt(image, 8, 20), (rgb_color{128, 128, 128, 255}));
    EXPECT_EQ(words_test::PixelAt(image, 1, 25), background);
}

// Lines move one word, pages PageSize() words; neither moves before the
// first word nor past the last.
TEST_F(WordsViewInputTest, TheArrowButtonsScrollAndStopAtBothEnds) {
    const int page = PageSize();
    const struct {
        const char* button;
        int move;
    } clicks[] = {{"Up Line", -1},     {"Up Line", -1},     {"Down Line", 1},
                  {"Down Page", page}, {"Down Page", page}, {"Down Page", page},
                  {"Down Page", page}, {"Down Line", 1},    {"Up Page", -page},
                  {"Up Line", -1},     {"Up Page", -page},  {"Up Page", -page},
                  {"Up Page", -page}};
    // The start text "a" puts word00 on top.
    int index = 1;
    for (const auto& click : clicks) {
        index = std::clamp(index + click.move, 0, kWordCount - 1);
        Click(ViewNamed(click.button));
        EXPECT_EQ(StartText(), WordAt(index)) << click.button;
    }
}

TEST_F(WordsViewInputTest, TheArrowAndPageKeysScroll) {
    const int page = PageSize();
    const struct {
        Qt::Key key;
        int index;
    } presses[] = {{Qt::Key_Down, 2},
                   {Qt::Key_PageDown, 2 + page},
                   {Qt::Key_PageUp, 2},
                   {Qt::Key_Up, 1},
                   // Other control keys neither scroll nor type.
                   {Qt::Key_Left, 1},
                   {Qt::Key_Escape, 1},
                   {Qt::Key_Delete, 1}};
    for (const auto& press : presses) {
        Press(press.key);
        EXPECT_EQ(StartText(), WordAt(press.index)) << press.key;
    }
}

TEST_F(WordsViewInputTest, TheWheelScrollsOneRowPerTurnWhateverItsSize) {
    const struct {
        int notches;
        int index;
    } turns[] = {{-3, 2}, {-1, 3}, {1, 2}, {5, 1}, {1, 0}, {1, 0}};
    for (const auto& turn : turns) {
        TurnWheel(turn.notches);
        EXPECT_EQ(StartText(), WordAt(turn.index)) << turn.notches;
    }
    BMessage withoutDelta(B_MOUSE_WHEEL_CHANGED);
    Post(&withoutDelta);
    Sync();
    EXPECT_EQ(StartText(), WordAt(0));
}

// A scroll waits two seconds at most for a busy application, then is
// dropped; the window goes on.
TEST_F(WordsViewInputTest, AScrollWhileTheApplicationStaysBusyIsDropped) {
    ASSERT_TRUE(m_App->Lock());
    BMessage down(g_LineDownCode);
    Post(&down);
    Sync();
    m_App->Unlock();
    EXPECT_EQ(StartText(), "a");
    Post(&down);
    Sync();
    EXPECT_EQ(StartText(), WordAt(2));
}

// Keys typed within a second of each other make one text; after a pause
// the next key starts a new one. The list starts at the first word not less
// than the text, so a line down from there reaches the word after it.
TEST_F(WordsViewInputTest, TypingJumpsToTheTypedTextAndAPauseStartsAgain) {
    SetDatabase(10, 10,
                {{"sp", StatisticsStruct{19, 4, 0}},
                 {"spam", StatisticsStruct{19, 0, 4}},
                 {"special", StatisticsStruct{19, 4, 0}},
                 {"x-ray", StatisticsStruct{19, 4, 0}},
                 {"xylophone", StatisticsStruct{19, 4, 0}}});
    Type("spa");
    EXPECT_EQ(StartText(), "spa");
    Press(Qt::Key_Down);
    EXPECT_EQ(StartText(), "special");

    std::this_thread::sleep_for(kTypingPause);
    Type("x");
    Type("-");
    EXPECT_EQ(StartText(), "x-");

    // Typed capitals stay capitals.
    std::this_thread::sleep_for(kTypingPause);
    Type("S");
    EXPECT_EQ(StartText(), "S");
}

// A key event of 40 bytes or more is no typing, though it counts as a key
// press; the typed text never grows past 50 bytes.
TEST_F(WordsViewInputTest, LongKeyTextsAreIgnoredAndTheTextStaysWithinFiftyBytes) {
    TypeAtOnce(QString(40, 'q'));
    EXPECT_EQ(StartText(), "a");
    TypeAtOnce(QString(39, 'q'));
    EXPECT_EQ(StartText(), "a" + std::string(39, 'q'));
    TypeAtOnce("0123456789a");
    EXPECT_EQ(StartText(), "a" + std::string(39, 'q'));
    TypeAtOnce("0123456789");
    EXPECT_EQ(StartText(), "a" + std::string(39, 'q') + "0123456789");
}

TEST_F(WordsViewInputTest, AClickTakesTheFocusAndTheBackgroundShowsIt) {
    SetDatabase(0, 0, {});
    const struct {
        bool focus;
        rgb_color colour;
    } steps[] = {{true, {255, 255, 255, 255}}, {false, {245, 245, 255, 255}}};
    for (const auto& step : steps) {
        if (step.focus)
            Click(m_View);
        else
            InWindow([&] { m_View->MakeFocus(false); });
        EXPECT_EQ(words_test::PixelAt(Image(), 100, 100), step.colour);
        InWindow([&] {
            EXPECT_EQ(m_View->IsFocus(), step.focus);
            for (const char* name : {"Up Line", "Up Page", "Down Page", "Down Line"})
                EXPECT_EQ(m_View->FindView(name)->ViewColor(), step.colour) << name;
        });
    }
}

class WordsViewDropTest : public WordsViewInputTest {
protected:
    void SetUp() override {
        WordsViewInputTest::SetUp();
        m_Looper = new CommanderLooper; // not running: its queue keeps what it gets
        g_CommanderLooperPntr = m_Looper;
    }
    void TearDown() override {
        g_CommanderLooperPntr = nullptr;
        m_Looper->Quit();
        WordsViewInputTest::TearDown();
    }

    CommanderLooper* m_Looper = nullptr;
};

// The view is 589 pixels wide from edge to edge, so its thirds end at
// 196.3 and 392.7.
TEST_F(WordsViewDropTest, TheLeftThirdTrainsGenuineTheRightSpamTheMiddleEstimates) {
    const std::string path = WriteFile("dropped.eml", "word01 word02");
    const struct {
        float x;
        bool estimate;
        bool spam;
    } drops[] = {{0, false, false},  {196, false, false}, {197, true, false},
                 {392, true, false}, {393, false, true},  {589, false, true}};
    for (const auto& drop : drops) {
        Drop(path, drop.x);
        BMessageQueue* queue = m_Looper->MessageQueue();
        if (drop.estimate) {
            words_test::CloseEstimateOf(path);
            Sync();
            EXPECT_EQ(queue->CountMessages(), 0) << drop.x;
            continue;
        }
        Sync();
        std::unique_ptr<BMessage> command(queue->NextMessage());
        ASSERT_NE(command, nullptr) << drop.x;
        EXPECT_EQ(command->what, FourCC('C', 'R', 'e', 'f'));
        EXPECT_TRUE(command->GetBool("BulkMode", false));
        EXPECT_EQ(command->GetBool("BulkSpam", !drop.spam), drop.spam) << drop.x;
        entry_ref ref;
        EXPECT_EQ(command->FindRef("refs", &ref), B_OK);
        EXPECT_STREQ(ref.Path(), path.c_str());
        EXPECT_EQ(queue->CountMessages(), 0);
    }
}

TEST_F(WordsViewDropTest, DropsWithoutAPointOrWithoutFilesAreIgnored) {
    BMessage withoutPoint(B_SIMPLE_DATA);
    const entry_ref ref(WriteFile("dropped.eml", "word01").c_str());
    withoutPoint.AddRef("refs", &ref);
    BMessage withoutFiles(B_SIMPLE_DATA);
    withoutFiles.AddPoint("_drop_point_", BPoint(0, 0));
    for (BMessage* drop : {&withoutPoint, &withoutFiles}) {
        Post(drop);
        Sync();
    }
    EXPECT_EQ(m_Looper->MessageQueue()->CountMessages(), 0);
    EXPECT_EQ(words_test::CountAlerts("Estimate"), 0);
}

TEST_F(WordsViewInputTest, ADropToTrainWithoutACommandLooperIsReported) {
    ASSERT_EQ(g_CommanderLooperPntr, nullptr);
    const std::string path = WriteFile("dropped.eml", "word01");
    for (float x : {10.0f, 580.0f}) {
        testing::internal::CaptureStderr();
        Drop(path, x);
        Sync();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Unable to classify the dropped files: the command looper is not "
                              "running."),
                  std::string::npos)
            << x << ": " << errors;
    }
}

} // namespace
