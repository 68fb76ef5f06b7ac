// The answer watch: the device attributes answers among the bytes read from
// the terminal, however the reads cut them up.
#include "platform/host/answer_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/table.h"

namespace {

unsigned answers_in(const std::vector<std::string>& reads) {
    AnswerWatch watch;
    for (const std::string& r : reads) watch.feed(reinterpret_cast<const uint8_t*>(r.data()), r.size());
    return watch.answers();
}

TEST(AnswerWatch, CountsTheDeviceAttributesHoweverTheyAreCut) {
    const struct {
        std::string bytes;
        unsigned answers;
    } cases[] = {
        {"\x1b[?u\x1b[?2026$p", 0},
        {"\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c", 1},
        {"\x1b[?1;2c\x1b[?1;2c", 2},
        {"\x1b[62;22c\233?6c", 2},
        {"ab\x1b\x1b[?6c\r", 1},                             // a lone Esc typed before it
        {"\x1bOB\x1b[c\x1b[?6cq", 1},                        // rxvt's Shift+Right is no answer
        {"\x1b[" + std::string(300, '1') + "c\x1b[?6c", 1},  // nor a sequence longer than any
    };
    for_each_case(
        cases, [](const auto& c) { return c.bytes; },
        [](const auto& c) {
            EXPECT_EQ(answers_in({c.bytes}), c.answers);
            std::vector<std::string> bytes;
            for (char b : c.bytes) bytes.emplace_back(1, b);
            EXPECT_EQ(answers_in(bytes), c.answers) << "a byte a read";
            for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
                EXPECT_EQ(answers_in({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.answers) << cut;
            }
        });
}

}  // namespace
