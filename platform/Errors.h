#pragma once
#include <stdexcept>
#include <string>

// Errors that end a window handler and are shown in the error box.
// what() is the box text in UTF-8, without the full stop the box may add.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "'%s' is not a valid integer value"
class ConversionError : public Error {
public:
    using Error::Error;
};

// "File not found", "File access denied", "I/O error %d", ... from an errno value.
class FileError : public Error {
public:
    explicit FileError(int errnoValue);
    int errnoValue() const { return errnoValue_; }

private:
    int errnoValue_;
};

// "Value must be between %d and %d"
class RangeError : public Error {
public:
    RangeError(long long low, long long high);
};

// "Unable to write to %s" and other errors with a text of their own.
class MessageError : public Error {
public:
    using Error::Error;
};

// The error box's text for an errno value ("File not found", ..., "I/O error %d").
std::string fileErrorText(int errnoValue);
