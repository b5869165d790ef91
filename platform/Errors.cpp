#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>

namespace {

struct ErrnoText {
    int errnoValue;
    const char* text;
};

// The error box's texts for file errors, keyed by errno value. A missing directory on the
// way to a file gives ENOENT, so it reads "File not found" like a missing file.
constexpr ErrnoText ErrnoTexts[] = {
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
};

std::string formatted(const char* pattern, long long a, long long b = 0)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

} // namespace

std::string fileErrorText(int errnoValue)
{
    for (const ErrnoText& entry : ErrnoTexts)
        if (entry.errnoValue == errnoValue)
            return entry.text;
    return formatted("I/O error %lld", errnoValue);
}

FileError::FileError(int errnoValue)
    : Error(fileErrorText(errnoValue)), errnoValue_(errnoValue)
{
}

RangeError::RangeError(long long low, long long high)
    : Error(formatted("Value must be between %lld and %lld", low, high))
{
}
