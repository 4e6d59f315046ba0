// Synthetic but realistic e-mail for benchmarks and tests: the same seed
// always gives the same messages, on every machine and with every compiler
// (no two random draws are arguments or operands of one call or expression,
// whose order of evaluation C++ leaves open).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mail_corpus {

// One message in RFC 822 form with CR LF line ends: a header with Received
// lines and sometimes encoded-word subjects, then a body that is plain 8-bit
// text, quoted-printable text, a plain and HTML alternative, or a mixed
// message with base64 attachments. Most messages are a few KB; those with
// attachments reach a few hundred KB.
std::string GenerateMail(uint64_t seed);

// A message like those of GenerateMail, of the kind asked for. Spam has its
// sales words and loud HTML; genuine mail, unlike GenerateMail's, has words
// of its own too (meetings, family, code), as real mail does.
//
// Every vocabulary but 0 has words of its own: mail written in vocabularies
// 0 to N-1 holds about N times the distinct words of vocabulary 0 alone.
std::string GenerateLabelledMail(uint64_t seed, bool spam, unsigned vocabulary = 0);

// Messages from consecutive seeds, starting at seed, until their sizes add
// up to at least totalBytes.
std::vector<std::string> GenerateCorpus(uint64_t seed, size_t totalBytes);

// The sum of the messages' sizes.
size_t CorpusBytes(const std::vector<std::string>& corpus);

} // namespace mail_corpus
