// WordBuilder: cuts bytes into words by the word rules and gathers them for a
// WordSet.
#pragma once

#include "PendingWords.h"
#include "WordSet.h"

#include <AsciiText.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// How the runs of word bytes become words. Classic folds ASCII letters to
// lower case and keeps every run; the Precise profile keeps the case ("FREE"
// is not "free"), drops words shorter than three bytes, and may put a tag
// such as "subject:" before each word.
struct WordRules {
    bool keepsCase = false;
    size_t minimumLength = 1;
};

// Bytes go in piece by piece; a word may run on from one piece into the next
// until a delimiter, EndWord or Finish closes it. The words reach the set in
// Finish, so one builder for a whole message inserts them all in one sorted
// pass. Only the first g_MaxWordLength bytes of a run are stored: a longer
// run can still make a word when everything past that limit is trailing
// periods. A tag counts towards that limit.
class WordBuilder {
public:
    // delimiters: the 128-byte table of CWKApp::m_WordDelimiters.
    WordBuilder(const char* delimiters, WordSet& words, WordRules rules = {})
        : m_Pending(words), m_MinimumLength(std::max<size_t>(rules.minimumLength, 1)) {
        for (int byte = 0; byte < 256; byte++) {
            // Bytes from 0x80 on are always word bytes and keep their case.
            const uint8 lowered = uint8(BPrivate::AsciiToLower(char(byte)));
            m_EndsWord[byte] = lowered < 0x80 && delimiters[lowered] != 0;
            m_Lowered[byte] = rules.keepsCase ? uint8(byte) : lowered;
        }
    }

    // The tag that the words from now on start with; empty for none. The
    // word being built keeps the tag that it started under only if it ends
    // before the tag changes, so change it between texts.
    void SetTag(std::string_view tag) {
        m_TagLength = std::min(tag.size(), g_MaxWordLength);
        memcpy(m_Tagged, tag.data(), m_TagLength);
    }

    // The run lengths live in locals here: stores into the run bytes could
    // otherwise alias them and force a reload for every byte.
    void AddAll(const char* bytes, size_t length) {
        size_t runLength = m_RunLength;
        size_t keptLength = m_KeptLength;
        for (size_t i = 0; i < length; i++) {
            const uint8 byte = uint8(bytes[i]);
            if (m_EndsWord[byte]) {
                KeepWord(keptLength);
                runLength = 0;
                keptLength = 0;
                continue;
            }
            const uint8 lowered = m_Lowered[byte];
            // Bytes past the limit land in the spare last byte of the run.
            m_Run[std::min(runLength, g_MaxWordLength)] = char(lowered);
            runLength++;
            if (lowered != '.')
                keptLength = runLength;
        }
        m_RunLength = runLength;
        m_KeptLength = keptLength;
    }

    void Add(uint8 byte) { AddAll(reinterpret_cast<const char*>(&byte), 1); }

    // Closes the current word, as the end of a text does.
    void EndWord() {
        KeepWord(m_KeptLength);
        m_RunLength = 0;
        m_KeptLength = 0;
    }

    // A text of its own: its words end with it.
    void AddText(std::string_view text) {
        AddAll(text.data(), text.size());
        EndWord();
    }

    // Closes the last word and puts every word into the set.
    void Finish() {
        EndWord();
        m_Pending.Flush();
    }

    // True when every byte of bytes ends a word.
    bool EndsWordsAt(std::string_view bytes) const {
        return std::all_of(bytes.begin(), bytes.end(),
                           [this](char byte) { return m_EndsWord[uint8(byte)]; });
    }

    // Puts the words completed so far into the set and drops the current one.
    void FinishCompletedWords() {
        m_RunLength = 0;
        m_KeptLength = 0;
        m_Pending.Flush();
    }

private:
    // The run without its trailing periods is a word when it is
    // m_MinimumLength to g_MaxWordLength bytes long, its tag included in the
    // upper limit only.
    void KeepWord(size_t keptLength) {
        if (keptLength < m_MinimumLength || keptLength > g_MaxWordLength)
            return;
        if (m_TagLength == 0) {
            m_Pending.Add(std::string_view(m_Run, keptLength));
        } else if (m_TagLength + keptLength <= g_MaxWordLength) {
            memcpy(m_Tagged + m_TagLength, m_Run, keptLength);
            m_Pending.Add(std::string_view(m_Tagged, m_TagLength + keptLength));
        }
    }

    PendingWords m_Pending;
    const size_t m_MinimumLength;
    size_t m_TagLength = 0;
    char m_Tagged[g_MaxWordLength]; // the tag, then room for the word
    bool m_EndsWord[256];
    uint8 m_Lowered[256];
    char m_Run[g_MaxWordLength + 1];
    size_t m_RunLength = 0;  // bytes in the current run, stored or not
    size_t m_KeptLength = 0; // run length up to its last byte that is not '.'
};
