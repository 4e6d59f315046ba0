/*
 * Fills the application's word database, shows a words view over it, and reads back what was drawn
 * or raised in alerts. Widgets are touched only through calls on the interface thread, the view
 * only with its window locked, and the database under the application's lock. A view test
 * typically changes something, lets Sync or Image wait for the window, and then measures colours
 * in the image with the extent functions.
 */
#include "WordsTestSupport.h"

#include "MessagingTestSupport.h"

#include <Font.h>
#include <InterfaceThread.h>
#include <Messenger.h>
#include <ViewAccess.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace words_test {

namespace {

// Visibility is part of the test because a closed dialog may still be among the top-level widgets
// for a while.
bool IsAlert(QWidget* widget, const QString& title) {
    return qobject_cast<QDialog*>(widget) != nullptr && widget->objectName() == "BAlert" &&
           widget->isVisible() && widget->windowTitle() == title;
}

// Looks at widgets, so it has to run on the interface thread.
QDialog* VisibleAlert(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsAlert(widget, title))
            return static_cast<QDialog*>(widget);
    }
    return nullptr;
}

} // namespace

void WordsTest::SetUp() {
    // Comes first because it provides the application that is locked next.
    ScriptingTest::SetUp();
    ASSERT_TRUE(m_App->Lock());
    m_App->m_TokenizeMode = Whole;
    m_App->Unlock();
}

void WordsTest::SetDatabase(uint32 genuineTotal, uint32 spamTotal, const WordList& words,
                            uint32 oldestAge) {
    ASSERT_TRUE(m_App->Lock());
    m_App->MakeDatabaseEmpty();
    for (const auto& [word, stats] : words)
        *m_App->m_WordMap.FindOrAdd(word) = stats;
    // Taken from the map, not the list, so that the count agrees with what is stored even if the
    // list names a word twice.
    m_App->m_WordCount = uint32(m_App->m_WordMap.size());
    m_App->m_TotalGenuineMessages = genuineTotal;
    m_App->m_TotalSpamMessages = spamTotal;
    m_App->m_OldestAge = oldestAge;
    m_App->Unlock();
}

std::string WordsTest::WriteFile(const std::string& name, const std::string& text) {
    const std::string path = m_Home.Path(name);
    testing_support::WriteWholeFile(path, text);
    return path;
}

void WordsViewTest::SetUp() {
    WordsTest::SetUp();
    // A BRect includes both its edges: 689 - 100 + 1 gives the width of 590, and 399 - 100 + 1 the
    // height of 300.
    m_Window = new BWindow(BRect(100, 100, 689, 399), "Words", B_DOCUMENT_WINDOW, 0);
    ASSERT_EQ(m_Window->InitCheck(), B_OK);
    m_View = new WordsView(m_Window->Bounds());
    // The window owns the view from here on and deletes it when it quits.
    m_Window->AddChild(m_View);
    m_Window->Show();
    Sync();
}

void WordsViewTest::TearDown() {
    // The window goes before the application, whose database its view reads.
    if (m_Window->Lock())
        m_Window->Quit();
    WordsTest::TearDown();
}

void WordsViewTest::InWindow(const std::function<void()>& call) {
    ASSERT_TRUE(m_Window->Lock());
    call();
    m_Window->Unlock();
}

void WordsViewTest::SetDatabase(uint32 genuineTotal, uint32 spamTotal, const WordList& words,
                                uint32 oldestAge) {
    // The window's lock is taken first and the application's inside it. A view that asks for the
    // application while drawing already holds its window, so the opposite order could deadlock.
    InWindow([&] { WordsTest::SetDatabase(genuineTotal, spamTotal, words, oldestAge); });
}

// Must not be called with the window locked, since the window could then never reply.
void WordsViewTest::Sync() {
    // Each round trip lets the window handle everything queued before it.
    const BMessenger window(m_Window);
    // The first reply comes after everything already queued. Messages posted by that handling are
    // queued by then, so the second request lies behind them; what those post in turn is not
    // waited for.
    for (int round = 0; round < 2; round++) {
        BMessage reply;
        EXPECT_EQ(window.SendMessage(FourCC('s', 'y', 'n', 'c'), &reply), B_OK);
    }
}

QImage WordsViewTest::Image() {
    // The patience is in seconds and the wait takes microseconds. A timeout is reported, but the
    // image is still returned.
    EXPECT_EQ(
        BPrivate::ViewAccess::WaitForUpdates(m_Window, messaging_test::kPatienceSeconds * 1e6),
        B_OK);
    return BPrivate::ViewAccess::Image(m_View);
}

QImage WordsViewTest::Redraw() {
    InWindow([&] { m_View->Invalidate(); });
    return Image();
}

std::string WordsViewTest::StartText() {
    std::string text;
    InWindow([&] { text = m_View->FirstDisplayedWord(); });
    return text;
}

// Returns before the view has handled the message; Sync waits for that.
void WordsViewTest::Post(BMessage* message) {
    EXPECT_EQ(m_Window->PostMessage(message, m_View), B_OK);
}

RowMetrics ViewRowMetrics() {
    BFont font(be_plain_font);
    // Rounded up to a whole size: a plain font of 12 gives 13.2 and so 14.
    font.SetSize(std::ceil(1.1 * font.Size()));
    font_height height;
    font.GetHeight(&height);
    // Each sum is rounded once, not its parts: ascent 12.3, descent 3.2 and leading 0.8 give a
    // line of 17, an ascent of 13 and a text height of 16.
    return {std::ceil(height.ascent + height.descent + height.leading), std::ceil(height.ascent),
            std::ceil(height.ascent + height.descent)};
}

rgb_color PixelAt(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return {uint8(qRed(pixel)), uint8(qGreen(pixel)), uint8(qBlue(pixel)), uint8(qAlpha(pixel))};
}

std::pair<int, int> RowExtent(const QImage& image, int y, rgb_color colour) {
    std::pair<int, int> extent{-1, -1};
    for (int x = 0; x < image.width(); x++) {
        // The first match stays and the last moves on, so gaps do not show: matches at 5, 6 and 9
        // give 5 and 9.
        if (PixelAt(image, x, y) == colour)
            extent = {extent.first < 0 ? x : extent.first, x};
    }
    return extent;
}

std::pair<int, int> ColumnExtent(const QImage& image, int x, int top, int bottom,
                                 rgb_color colour) {
    std::pair<int, int> extent{-1, -1};
    // The bottom row is included, so it must lie inside the image; a top below the bottom gives -1
    // and -1.
    for (int y = top; y <= bottom; y++) {
        if (PixelAt(image, x, y) == colour)
            extent = {extent.first < 0 ? y : extent.first, y};
    }
    return extent;
}

std::optional<std::string> CloseAlert(const char* title) {
    std::optional<std::string> text;
    messaging_test::WaitUntil([&] {
        // Finding, reading and pressing happen in one call on the interface thread, and the text
        // is read before the click closes the dialog. Once text is set, the wait ends, so only one
        // alert is closed.
        BPrivate::InterfaceThread::Call([&] {
            if (QDialog* dialog = VisibleAlert(title)) {
                text = dialog->findChild<QLabel*>("text")->text().toStdString();
                QTest::mouseClick(dialog->findChild<QPushButton*>("button0"), Qt::LeftButton);
            }
        });
        return text.has_value();
    });
    return text;
}

void CloseEstimateOf(const std::string& path) {
    const auto text = CloseAlert("Estimate");
    ASSERT_TRUE(text.has_value()) << "no estimate of " << path;
    // The quotes and the full stop belong to the search, so a path that merely begins or ends like
    // this one does not match.
    EXPECT_NE(text->find("spam ratio for \"" + path + "\"."), std::string::npos) << *text;
}

// A snapshot without waiting: zero says nothing about an alert that is yet to come.
int CountAlerts(const char* title) {
    int count = 0;
    BPrivate::InterfaceThread::Call([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += IsAlert(widget, title);
    });
    return count;
}

} // namespace words_test

// Stands in the global namespace, that of rgb_color, because GoogleTest finds it by the argument's
// type. The casts make the components print as numbers instead of characters.
void PrintTo(const rgb_color& colour, std::ostream* stream) {
    *stream << "(" << int(colour.red) << ", " << int(colour.green) << ", " << int(colour.blue)
            << ", " << int(colour.alpha) << ")";
}
