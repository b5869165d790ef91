/*
 * Checks FileError's text for errno values, where several values share one message and any other
 * value, including 0 and negatives, prints as "I/O error" with the number; also checks that
 * RangeError's message names both bounds.
 */
#include "platform/Errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct ErrnoCase {
    int errnoValue;
    const char* text;
};

TEST(FileError, TextFollowsTheRuntimeTable)
{
    // The expected text for EIO and EBADF assumes the platform's errno numbers 5 and 9.
    const ErrnoCase cases[] = {
        {ENOENT, "File not found"},
        {ENOTDIR, "Path not found"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},
        {ENAMETOOLONG, "Invalid filename"},
        {EINVAL, "Invalid filename"},
        {EIO, "I/O error 5"},
        {EBADF, "I/O error 9"},
        {0, "I/O error 0"},
        {-3, "I/O error -3"},
    };
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(fileErrorText(c.errnoValue), c.text);
        const FileError error(c.errnoValue);
        EXPECT_STREQ(error.what(), c.text);
        // The error also keeps the errno it was built from, unchanged.
        EXPECT_EQ(error.errnoValue(), c.errnoValue);
    }
}

TEST(RangeError, NamesBothBounds)
{
    EXPECT_STREQ(RangeError(1, 2147483647).what(), "Value must be between 1 and 2147483647");
    EXPECT_STREQ(RangeError(-5, 0).what(), "Value must be between -5 and 0");
}

} // namespace
