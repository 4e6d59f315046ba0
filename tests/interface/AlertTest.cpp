// BAlert driven as a person would: the test finds the alert's dialog on the
// interface thread, looks at it, clicks its buttons or types keys into it, and
// checks the index that Go returns in the thread that raised it.
#include <Alert.h>
#include <InterfaceThread.h>
#include <Locker.h>
#include <ProgramEnd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <vector>

using BPrivate::InterfaceThread;
using namespace std::chrono_literals;

namespace {

QDialog* FindAlert(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->objectName() == "BAlert" && dialog->isVisible() &&
            dialog->windowTitle() == title) {
            return dialog;
        }
    }
    return nullptr;
}

// Waits until an alert with the title is shown, then runs action with it on
// the interface thread. Fails the test after ten seconds without one.
void WithAlert(const QString& title, const std::function<void(QDialog*)>& action) {
    for (int attempt = 0; attempt < 1000; attempt++) {
        bool found = false;
        InterfaceThread::Call([&] {
            if (QDialog* dialog = FindAlert(title)) {
                dialog->layout()->activate();
                action(dialog);
                found = true;
            }
        });
        if (found) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "no alert titled " << title.toStdString();
}

QPushButton* Button(QDialog* dialog, int index) {
    return dialog->findChild<QPushButton*>(QString("button%1").arg(index));
}

void Click(QDialog* dialog, int index) {
    QTest::mouseClick(Button(dialog, index), Qt::LeftButton);
}

// Raises the alert in a thread of its own, as a looper would.
std::future<int32> GoInThread(BAlert* alert) {
    return std::async(std::launch::async, [alert] { return alert->Go(); });
}

BAlert* ThreeButtons(const char* title, button_spacing spacing = B_EVEN_SPACING) {
    return new BAlert(title, "Pick one.", "Cancel", "Genuine", "Spam", B_WIDTH_AS_USUAL, spacing,
                      B_IDEA_ALERT);
}

} // namespace

TEST(AlertTest, ShowsTitleTextAndExactlyTheGivenButtonsInOrder) {
    struct Case {
        const char* buttons[3];
        int count;
    };
    for (const Case& c : {Case{{"Acknowledge", nullptr, nullptr}, 1},
                          Case{{"No", "Yes", nullptr}, 2}, Case{{"A", "B", "C"}, 3}}) {
        auto answer = GoInThread(
            new BAlert("Shown", "Some <b>text</b>", c.buttons[0], c.buttons[1], c.buttons[2]));
        WithAlert("Shown", [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("text")->text().toStdString(), "Some <b>text</b>");
            EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), c.count);
            for (int index = 0; index < c.count; index++) {
                EXPECT_EQ(Button(dialog, index)->text().toStdString(), c.buttons[index]);
                if (index > 0) {
                    EXPECT_LT(Button(dialog, index - 1)->x(), Button(dialog, index)->x());
                }
            }
            Click(dialog, 0);
        });
        EXPECT_EQ(answer.get(), 0);
    }
}

TEST(AlertTest, GoReturnsTheIndexOfThePressedButton) {
    for (int pressed = 0; pressed < 3; pressed++) {
        auto answer = GoInThread(ThreeButtons("Press"));
        WithAlert("Press", [&](QDialog* dialog) { Click(dialog, pressed); });
        EXPECT_EQ(answer.get(), pressed);
    }
}

TEST(AlertTest, KeysPressTheirButtons) {
    struct Case {
        Qt::Key key;
        int escapeButton; // -1: no Escape shortcut
        int expected;
    };
    for (const Case& c : {Case{Qt::Key_Escape, 0, 0}, Case{Qt::Key_Escape, 2, 2},
                          Case{Qt::Key_G, 0, 1}, Case{Qt::Key_Return, -1, 2}}) {
        BAlert* alert = ThreeButtons("Keys");
        alert->SetShortcut(1, 'g');
        if (c.escapeButton >= 0) {
            alert->SetShortcut(c.escapeButton, B_ESCAPE);
        }
        auto answer = GoInThread(alert);
        WithAlert("Keys", [&](QDialog* dialog) { QTest::keyClick(dialog, c.key); });
        EXPECT_EQ(answer.get(), c.expected) << c.key;
    }
}

TEST(AlertTest, EscapeWithoutAnEscapeShortcutLeavesTheAlertOpen) {
    auto answer = GoInThread(ThreeButtons("NoEscape"));
    WithAlert("NoEscape", [&](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
    WithAlert("NoEscape", [&](QDialog* dialog) { Click(dialog, 1); });
    EXPECT_EQ(answer.get(), 1);
}

TEST(AlertTest, ShortcutsBelongToExistingButtonsOnly) {
    BAlert* alert = new BAlert("Shortcuts", "Text", "One", nullptr, "Two");
    EXPECT_EQ(alert->CountButtons(), 2);
    alert->SetShortcut(1, B_ESCAPE);
    alert->SetShortcut(2, 'x');
    alert->SetShortcut(-1, 'y');
    EXPECT_EQ(alert->Shortcut(0), 0);
    EXPECT_EQ(alert->Shortcut(1), B_ESCAPE);
    EXPECT_EQ(alert->Shortcut(2), 0);
    EXPECT_EQ(alert->Shortcut(-1), 0);
    auto answer = GoInThread(alert);
    WithAlert("Shortcuts", [&](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(answer.get(), 1);
}

TEST(AlertTest, WithoutButtonsGoFailsAtOnceAndNullTextsAreEmpty) {
    EXPECT_EQ((new BAlert("None", "No buttons", nullptr))->Go(), B_ERROR);
    auto answer = GoInThread(new BAlert(nullptr, nullptr, "OK"));
    WithAlert("", [&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLabel*>("text")->text().toStdString(), "");
        Click(dialog, 0);
    });
    EXPECT_EQ(answer.get(), 0);
}

TEST(AlertTest, ButtonWidthModes) {
    const char* labels[] = {"OK", "A considerably longer label", "No"};
    std::map<button_width, std::vector<int>> widths;
    for (button_width mode : {B_WIDTH_AS_USUAL, B_WIDTH_FROM_WIDEST, B_WIDTH_FROM_LABEL}) {
        auto answer =
            GoInThread(new BAlert("Widths", "Text", labels[0], labels[1], labels[2], mode));
        WithAlert("Widths", [&](QDialog* dialog) {
            for (int index = 0; index < 3; index++) {
                widths[mode].push_back(Button(dialog, index)->width());
            }
            Click(dialog, 0);
        });
        answer.get();
    }
    const std::vector<int>& label = widths[B_WIDTH_FROM_LABEL];
    ASSERT_EQ(label.size(), 3u);
    EXPECT_LT(label[0], 75);
    EXPECT_GT(label[1], 75);
    EXPECT_EQ(widths[B_WIDTH_AS_USUAL], (std::vector<int>{75, label[1], 75}));
    EXPECT_EQ(widths[B_WIDTH_FROM_WIDEST], (std::vector<int>{label[1], label[1], label[1]}));
}

TEST(AlertTest, OffsetSpacingSetsTheFirstButtonApart) {
    for (button_spacing spacing : {B_EVEN_SPACING, B_OFFSET_SPACING}) {
        auto answer = GoInThread(ThreeButtons("Spacing", spacing));
        WithAlert("Spacing", [&](QDialog* dialog) {
            auto gap = [&](int left) {
                return Button(dialog, left + 1)->x() -
                       (Button(dialog, left)->x() + Button(dialog, left)->width());
            };
            int rightMargin =
                dialog->width() - (Button(dialog, 2)->x() + Button(dialog, 2)->width());
            EXPECT_LT(rightMargin, 30) << "the buttons sit at the right";
            if (spacing == B_EVEN_SPACING) {
                EXPECT_EQ(gap(0), gap(1));
                EXPECT_GT(Button(dialog, 0)->x(), 30);
            } else {
                EXPECT_GT(gap(0), 2 * gap(1));
                EXPECT_LT(Button(dialog, 0)->x(), 30);
            }
            Click(dialog, 0);
        });
        answer.get();
    }
}

TEST(AlertTest, EachTypeShowsItsOwnIconAndTheEmptyTypeNone) {
    std::vector<QImage> icons;
    for (alert_type type :
         {B_EMPTY_ALERT, B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT}) {
        auto answer =
            GoInThread(new BAlert("Icon", "Text", "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, type));
        WithAlert("Icon", [&](QDialog* dialog) {
            auto* icon = dialog->findChild<QLabel*>("icon");
            if (type == B_EMPTY_ALERT) {
                EXPECT_EQ(icon, nullptr);
            } else if (icon != nullptr) {
                icons.push_back(icon->pixmap().toImage());
            } else {
                ADD_FAILURE() << "no icon for type " << type;
            }
            Click(dialog, 0);
        });
        answer.get();
    }
    ASSERT_EQ(icons.size(), 4u);
    for (size_t one = 0; one < icons.size(); one++) {
        EXPECT_FALSE(icons[one].isNull());
        for (size_t other = one + 1; other < icons.size(); other++) {
            EXPECT_NE(icons[one], icons[other]) << one << " " << other;
        }
    }
}

// Two loopers raise alerts at once: each waits for its own, either may be
// answered first, and the interface thread serves other calls meanwhile.
TEST(AlertTest, TwoAlertsFromTwoThreadsBothAnswerInAnyOrder) {
    auto first = GoInThread(ThreeButtons("First"));
    auto second = GoInThread(ThreeButtons("Second"));
    WithAlert("First", [](QDialog*) {});
    WithAlert("Second", [](QDialog*) {});

    bool windowWorked = false;
    std::thread([&] {
        InterfaceThread::Call([&] {
            QWidget window;
            window.resize(100, 50);
            window.show();
            window.repaint();
            windowWorked = window.isVisible();
        });
    }).join();
    EXPECT_TRUE(windowWorked);

    WithAlert("First", [](QDialog* dialog) { Click(dialog, 1); });
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
    WithAlert("Second", [](QDialog* dialog) { Click(dialog, 2); });
    EXPECT_EQ(second.get(), 2);
}

// An alert raised on the interface thread runs there, in a nested event loop
// that still serves the calls of other threads.
TEST(AlertTest, GoOnTheInterfaceThreadRunsTheAlertThereAndWaits) {
    int32 pressed = -1;
    std::thread person([] { WithAlert("Inside", [](QDialog* dialog) { Click(dialog, 2); }); });
    InterfaceThread::Call([&] { pressed = ThreeButtons("Inside")->Go(); });
    person.join();
    EXPECT_EQ(pressed, 2);
}

// The dangerous pair: a looper raises an alert while it holds its lock, and a
// window keeps polling it. The window's tries of the lock time out, its calls
// to the interface thread are served, and nothing waits for good.
TEST(AlertTest, AnAlertRaisedByALockedLooperLeavesAPollingWindowWorking) {
    BLocker looperLock("looper");
    std::promise<void> locked;
    auto answer = std::async(std::launch::async, [&] {
        BAutolock hold(looperLock);
        locked.set_value();
        return ThreeButtons("Locked")->Go();
    });
    locked.get_future().wait();
    std::atomic<bool> answered = false;
    std::atomic<int> polls = 0;
    std::atomic<int> timeouts = 0;
    std::thread window([&] {
        while (!answered) {
            if (looperLock.LockWithTimeout(1000) == B_TIMED_OUT) {
                timeouts++;
            } else {
                looperLock.Unlock();
            }
            InterfaceThread::Call([] {
                QImage canvas(20, 20, QImage::Format_RGB32);
                canvas.fill(Qt::white);
            });
            polls++;
        }
    });
    WithAlert("Locked", [](QDialog*) {});
    while (polls < 5) {
        std::this_thread::sleep_for(1ms);
    }
    WithAlert("Locked", [](QDialog* dialog) { Click(dialog, 0); });
    EXPECT_EQ(answer.get(), 0);
    answered = true;
    window.join();
    EXPECT_GE(timeouts, 5);
}

// An alert that nobody answers, and that Escape cannot close, must not keep
// the program from ending as a program does (the end of main, then exit): a
// server told to stop while an error alert waited hung at exit, or crashed
// when Qt was still painting the alert while the exit handlers ran.
TEST(AlertDeathTest, AnUnansweredAlertDoesNotKeepTheProgramFromExiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                (new BAlert("Stuck", "Nobody answers.", "Acknowledge"))->Go();
            }).detach();
            WithAlert("Stuck", [](QDialog*) {});
            BPrivate::RunProgramEnd();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
