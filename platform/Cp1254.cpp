#include "platform/Cp1254.h"

#include "platform/Errors.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace {

bool isUndefinedByte(uint32_t value)
{
    switch (value) {
    case 0x81: case 0x8D: case 0x8E: case 0x8F: case 0x90: case 0x9D: case 0x9E:
        return true;
    default:
        return false;
    }
}

// One iconv conversion descriptor for the length of one conversion.
class Converter {
public:
    Converter(const char* to, const char* from)
        : descriptor_(iconv_open(to, from))
    {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1))
            throw MessageError("Code page 1254 conversion is not available");
    }
    ~Converter() { iconv_close(descriptor_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts what it can; returns false with errno set when it stopped at an input it cannot take.
    bool convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        return iconv(descriptor_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
    }

private:
    iconv_t descriptor_;
};

} // namespace

// Both directions map one character to one byte, so the output buffers are sized exactly.
// glibc's wchar_t is UCS-4, which iconv knows as WCHAR_T.

QByteArray toCp1254(const QString& text)
{
    std::wstring wide = text.toStdWString();
    QByteArray result(static_cast<qsizetype>(wide.size()), '\0');
    Converter converter("CP1254", "WCHAR_T");
    char* in = reinterpret_cast<char*>(wide.data());
    size_t inLeft = wide.size() * sizeof(wchar_t);
    char* out = result.data();
    size_t outLeft = static_cast<size_t>(result.size());
    while (inLeft >= sizeof(wchar_t) && !converter.convert(in, inLeft, out, outLeft)) {
        if (outLeft == 0)
            break;
        const uint32_t codePoint = static_cast<uint32_t>(*reinterpret_cast<const wchar_t*>(in));
        *out++ = isUndefinedByte(codePoint) ? static_cast<char>(codePoint) : '?';
        --outLeft;
        in += sizeof(wchar_t);
        inLeft -= sizeof(wchar_t);
    }
    result.truncate(result.size() - static_cast<qsizetype>(outLeft));
    return result;
}

QString fromCp1254(const QByteArray& bytes)
{
    std::wstring wide(static_cast<size_t>(bytes.size()), L'\0');
    Converter converter("WCHAR_T", "CP1254");
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* out = reinterpret_cast<char*>(wide.data());
    size_t outLeft = wide.size() * sizeof(wchar_t);
    while (inLeft > 0 && !converter.convert(in, inLeft, out, outLeft)) {
        if (outLeft < sizeof(wchar_t))
            break;
        // Only the undefined bytes stop the conversion; they become C1 controls.
        const wchar_t character = static_cast<unsigned char>(*in);
        *reinterpret_cast<wchar_t*>(out) = character;
        out += sizeof(wchar_t);
        outLeft -= sizeof(wchar_t);
        ++in;
        --inLeft;
    }
    wide.resize(wide.size() - outLeft / sizeof(wchar_t));
    return QString::fromStdWString(wide);
}

QString singleByteText(const std::string& utf8)
{
    return fromCp1254(toCp1254(QString::fromStdString(utf8)));
}
