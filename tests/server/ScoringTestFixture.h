// A fixture for tests of training, purging and evaluation: the application
// of DatabaseTest reading messages whole, with helpers for message files,
// their raw attributes and the fields of an evaluation reply.
#pragma once

#include "DatabaseTestFixture.h"
#include "SpamEvaluation.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/xattr.h>
#include <vector>

// The fields an evaluation added to a reply.
struct EvaluationReply {
    std::vector<std::string> words;
    std::vector<float> ratios;
    std::vector<float> results;
};

inline EvaluationReply ReadEvaluationReply(const BMessage& reply) {
    EvaluationReply fields;
    const char* word;
    for (int32 i = 0; reply.FindString("words", i, &word) == B_OK; i++)
        fields.words.push_back(word);
    float value;
    for (int32 i = 0; reply.FindFloat("ratios", i, &value) == B_OK; i++)
        fields.ratios.push_back(value);
    for (int32 i = 0; reply.FindFloat(g_ResultName, i, &value) == B_OK; i++)
        fields.results.push_back(value);
    return fields;
}

// The attribute NAME of type T as stored: "user.NAME" holding the four bytes
// of T, big-endian, and then the data.
inline std::string RawAttributeName(const std::string& name) {
    return "user." + name;
}

inline std::string TypedValue(const char (&type)[5], const std::string& data) {
    return std::string(type, 4) + data;
}

class ScoringTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        m_App->m_TokenizeMode = Whole;
    }

    // A message file in the test's home.
    std::string WriteMessage(const std::string& name, const std::string& text) const {
        const std::string path = m_Home.Path(name);
        testing_support::WriteWholeFile(path, text);
        return path;
    }

    static void SetRawAttribute(const std::string& path, const std::string& name,
                                const std::string& value) {
        ASSERT_EQ(
            setxattr(path.c_str(), RawAttributeName(name).c_str(), value.data(), value.size(), 0),
            0)
            << strerror(errno);
    }

    // The stored value, or "(missing)" when there is none.
    static std::string RawAttribute(const std::string& path, const std::string& name) {
        char value[4096];
        const ssize_t length =
            getxattr(path.c_str(), RawAttributeName(name).c_str(), value, sizeof value);
        return length < 0 ? std::string("(missing)") : std::string(value, size_t(length));
    }

    // Every attribute name of the file, without the "user." prefix.
    static std::vector<std::string> AttributeNames(const std::string& path) {
        char names[4096];
        const ssize_t length = listxattr(path.c_str(), names, sizeof names);
        std::vector<std::string> result;
        for (ssize_t i = 0; i < length; i += ssize_t(strlen(names + i)) + 1) {
            const std::string name = names + i;
            if (name.rfind("user.", 0) == 0)
                result.push_back(name.substr(5));
        }
        return result;
    }

    void SetTotals(uint32 genuine, uint32 spam) {
        m_App->m_TotalGenuineMessages = genuine;
        m_App->m_TotalSpamMessages = spam;
    }

    // Evaluates text held in memory; the error text goes to m_ErrorText.
    status_t EvaluateText(const std::string& text, BMessage* reply) {
        m_ErrorText[0] = '\0';
        return m_App->EvaluateString(text.data(), int32(text.size()), reply, m_ErrorText);
    }
};
