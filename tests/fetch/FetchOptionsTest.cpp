/*
 * Checks how parseFetchArguments turns a command line into options, or refuses it with an error
 * string naming the bad part. It covers three things: the defaults taken from dataDir(), every
 * option in both its spaced and its "=" form, and the exact wording of each refusal. The refusals
 * carry no "yoklama-fetch:" prefix here; the end-to-end test sees that prefix on the program's
 * standard error.
 */
#include "fetch/FetchOptions.h"

#include <gtest/gtest.h>

#include "platform/DataDir.h"

namespace {

// With no arguments, both paths are file names under dataDir(). A parallel of 4 and a ten-second
// timeout are the defaults.
TEST(FetchOptions, DefaultsAreTheWindowsFiles)
{
    QString error;
    const auto options = parseFetchArguments({}, error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->listPath, dataDir() + "TermList.lst");
    EXPECT_EQ(options->outPath, dataDir() + "Records.txt") << "no Settings.ini beside the test";
    EXPECT_TRUE(options->terminals.empty());
    EXPECT_EQ(options->parallel, 4);
    EXPECT_EQ(options->timeout, std::chrono::seconds(10));
    EXPECT_FALSE(options->newOnly || options->syncClock || options->quiet);
}

TEST(FetchOptions, EveryOptionInBothForms)
{
    QString error;
    // Repeated --terminal values collect in the order given, and "$10" is read as hexadecimal 16.
    // The spaced and "=" forms are mixed on purpose.
    const auto options = parseFetchArguments({"--list", "a.lst", "--out=b.txt", "--terminal", "3", "--terminal=$10",
                                              "--parallel", "8", "--new-only", "--sync-clock", "--timeout=2",
                                              "--quiet"},
                                             error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->listPath, "a.lst");
    EXPECT_EQ(options->outPath, "b.txt");
    EXPECT_EQ(options->terminals, (std::vector<std::int32_t>{3, 16}));
    EXPECT_EQ(options->parallel, 8);
    EXPECT_EQ(options->timeout, std::chrono::seconds(2));
    EXPECT_TRUE(options->newOnly && options->syncClock && options->quiet);
}

TEST(FetchOptions, BadArgumentsAreNamed)
{
    // A flag that takes no value is unknown when written with "=". An empty "=" value is refused,
    // unlike a missing value. For --parallel, 0 and 257 are refused while 4 and 8 pass.
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"records.txt"}, "unknown argument \"records.txt\""},
        {{"--quiet=yes"}, "unknown argument \"--quiet=yes\""},
        {{"--out"}, "--out needs a value"},
        {{"--out="}, "--out: \"\" is not a valid value"},
        {{"--parallel", "0"}, "--parallel: \"0\" is not a valid value"},
        {{"--parallel", "257"}, "--parallel: \"257\" is not a valid value"},
        {{"--timeout", "1.5"}, "--timeout: \"1.5\" is not a valid value"},
        {{"--timeout", "0"}, "--timeout: \"0\" is not a valid value"},
        {{"--terminal", "1.2"}, "--terminal: \"1.2\" is not a valid value"},
    };
    // Each case must fail and leave exactly the stated text in error.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseFetchArguments(c.arguments, error)) << c.error;
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

}   // namespace
