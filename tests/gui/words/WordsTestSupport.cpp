#include "WordsTestSupport.h"

#include "MessagingTestSupport.h"

#include <InterfaceThread.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace words_test {

namespace {

QDialog* VisibleAlert(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->objectName() == "BAlert" && dialog->isVisible() &&
            dialog->windowTitle() == title)
            return dialog;
    }
    return nullptr;
}

} // namespace

void WordsTest::SetUp() {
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
        m_App->m_WordMap[word] = stats;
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

std::optional<std::string> CloseAlert(const char* title) {
    std::optional<std::string> text;
    messaging_test::WaitUntil([&] {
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

bool AlertShowing(const char* title) {
    bool showing = false;
    BPrivate::InterfaceThread::Call([&] { showing = VisibleAlert(title) != nullptr; });
    return showing;
}

} // namespace words_test
