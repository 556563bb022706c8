/*
 * Checks two helpers of the balance tool: the pool that runs jobs in processes and hands back
 * their text by index, and the CSV writer that quotes cells and fits rows to the header.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "balance/Csv.hpp"
#include "balance/JobPool.hpp"

namespace {

// Answers come back by job index whatever order the processes finish in, and a child that dies
// leaves an empty answer instead of stopping the others.
TEST(JobPool, ResultsByIndexAndADeadChildLeavesNoAnswer) {
    for (int workers : {1, 4}) {
        std::vector<size_t> reported;
        auto results = balance::JobPool::Run(
            9, workers,
            [workers](size_t i) -> std::string {
                // Only the run with four workers loses a job; the one with a single worker must
                // return all nine answers.
                if (workers > 1 && i == 4) std::abort();
                return "job " + std::to_string(i * i);
            },
            [&](size_t done, size_t total, size_t i, const std::string&) {
                EXPECT_EQ(total, 9u);
                // The count rises by one per report, and the dead job is reported too, or the
                // total would stop at 8.
                EXPECT_EQ(done, reported.size() + 1);
                reported.push_back(i);
            });
        ASSERT_EQ(results.size(), 9u);
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(results[i], workers > 1 && i == 4 ? "" : "job " + std::to_string(i * i)) << workers << " " << i;
        EXPECT_EQ(reported.size(), 9u);
    }
}

TEST(BalanceCsv, QuotesOnlyWhatNeedsItAndKeepsTheHeaderWidth) {
    balance::Csv csv({"a", "b", "c"});
    csv.AddRow({"plain", "with, comma", "say \"hi\""});
    // Short rows are filled with empty cells and long ones cut, so each row keeps three columns.
    csv.AddRow({"short"});
    csv.AddRow({"1", "2", "3", "dropped"});
    EXPECT_EQ(csv.Text(), "a,b,c\nplain,\"with, comma\",\"say \"\"hi\"\"\"\nshort,,\n1,2,3\n");
    EXPECT_EQ(balance::Csv::Seconds(41.256), "41.26");
}

}  // namespace
