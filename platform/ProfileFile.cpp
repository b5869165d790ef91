/*
 * Reads and edits INI-style files as raw bytes. The content is split into line spans, findKey
 * walks them to find the section and key, and withProfileValue splices a single line into the
 * original bytes so that everything else is kept. The file functions wrap these: reading falls
 * back on any open failure, and writing reads the old content, then hands the new content to
 * saveFileAtomically and turns its FileError into MessageError.
 */
#include "platform/ProfileFile.h"

#include <QFile>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Cp1254.h"
#include "platform/Errors.h"

namespace {

// One line of the file: its text runs from begin to end (line end excluded), the next line
// starts at next.
struct ProfileLine {
    // Offsets into the content bytes. next exceeds end by the length of the line end: 1 for LF, 2
    // for CR LF, and 0 on a last line that has none.
    qsizetype begin, end, next;
};

std::vector<ProfileLine> splitLines(const QByteArray& content)
{
    std::vector<ProfileLine> lines;
    qsizetype begin = 0;
    // A last line without a newline still becomes a span. Empty content gives no lines, and a
    // trailing newline adds no empty line after it.
    while (begin < content.size()) {
        qsizetype newline = content.indexOf('\n', begin);
        const qsizetype next = newline < 0 ? content.size() : newline + 1;
        qsizetype end = newline < 0 ? content.size() : newline;
        // Only a CR inside the line is dropped. The check keeps an empty line from looking at the
        // byte before it, which at offset 0 would be out of range.
        if (end > begin && content[end - 1] == '\r')
            --end;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

QString lineText(const QByteArray& content, const ProfileLine& line)
{
    return fromCp1254(content.mid(line.begin, line.end - line.begin)).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where section and key stand in the file; -1 for what is missing. lastOfSection is the last
// non-blank line of the section, its header included.
struct ProfilePlace {
    int section = -1, key = -1, lastOfSection = -1;
    QString value;
};

ProfilePlace findKey(const QByteArray& content, const std::vector<ProfileLine>& lines, const QString& section,
                     const QString& key)
{
    ProfilePlace place;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString text = lineText(content, lines[i]);
        // A header line after the matched section ends the search, so later sections of the same
        // name are never searched.
        if (text.startsWith(u'[')) {
            if (place.section >= 0)
                break;   // the first matching section ends here
            const qsizetype close = text.indexOf(u']');
            // Without "]", the rest of the line after "[" is taken as the name, so "[Main" matches
            // section Main.
            if (sameName(text.mid(1, close < 0 ? -1 : close - 1).trimmed(), section))
                place.section = place.lastOfSection = i;
            continue;
        }
        if (place.section < 0 || text.isEmpty())
            continue;
        place.lastOfSection = i;
        const qsizetype equals = text.indexOf(u'=');
        // equals > 0 passes over lines that start with "=", since they have no key name.
        if (equals > 0 && sameName(text.left(equals).trimmed(), key)) {
            place.key = i;
            place.value = text.mid(equals + 1).trimmed();
            break;
        }
    }
    return place;
}

// Lines added follow the file's own line ends: LF in a file of LF lines, CR LF otherwise.
QByteArray lineEndOf(const QByteArray& content)
{
    return content.contains('\n') && !content.contains("\r\n") ? QByteArray("\n") : QByteArray("\r\n");
}

}   // namespace

std::optional<QString> profileValue(const QByteArray& content, const QString& section, const QString& key)
{
    const ProfilePlace place = findKey(content, splitLines(content), section, key);
    if (place.key < 0)
        return std::nullopt;
    return place.value;
}

QByteArray withProfileValue(const QByteArray& content, const QString& section, const QString& key,
                            const QString& value)
{
    const std::vector<ProfileLine> lines = splitLines(content);
    const ProfilePlace place = findKey(content, lines, section, key);
    const QByteArray eol = lineEndOf(content);
    const QByteArray keyLine = toCp1254(key) + '=' + toCp1254(value);
    QByteArray result = content;
    if (place.key >= 0) {
        const ProfileLine& line = lines[place.key];
        return result.replace(line.begin, line.end - line.begin, keyLine);
    }
    if (place.section >= 0) {
        const ProfileLine& last = lines[place.lastOfSection];
        // When the section's last line has no line end (the end of the file), one is added before
        // the new key line.
        const bool ended = last.next > last.end;
        return result.insert(last.next, (ended ? QByteArray() : eol) + keyLine + eol);
    }
    // A new section starts on a line of its own, so a last line without a line end is ended first.
    if (!result.isEmpty() && !result.endsWith('\n'))
        result += eol;
    return result + '[' + toCp1254(section) + ']' + eol + keyLine + eol;
}

QString readProfileString(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    return profileValue(file.readAll(), section, key).value_or(fallback);
}

void writeProfileString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    QByteArray content;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw MessageError(QString("Unable to write to %1").arg(path).toStdString());
        content = file.readAll();
        file.close();
    }
    try {
        saveFileAtomically(path, withProfileValue(content, section, key, value));
    } catch (const FileError&) {
        throw MessageError(QString("Unable to write to %1").arg(path).toStdString());
    }
}
