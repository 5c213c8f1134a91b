#include "platform/messagebox_wrap.h"

#include <algorithm>
#include <iterator>

namespace {

bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte index where the character after the one starting at `i` starts.
std::size_t next_character(std::string_view line, std::size_t i)
{
    ++i;
    while (i < line.size() && continuation(line[i]))
        ++i;
    return i;
}

void wrap_line(std::string_view line, int maxWidth, const TextWidth& width, std::string& out)
{
    while (true) {
        // The first byte that does not fit: one character always does.
        std::size_t cut = next_character(line, 0);
        int used = width(line.substr(0, cut));
        while (cut < line.size()) {
            const std::size_t next = next_character(line, cut);
            used += width(line.substr(cut, next - cut));
            if (used > maxWidth || next > kLongestBoxLine)
                break;
            cut = next;
        }
        if (cut >= line.size())
            break; // the rest fits
        // A break needs something other than blanks before it: a line's
        // leading blanks stay with its first word.
        const std::size_t text = line.find_first_not_of(' ');
        const std::size_t blank = line.rfind(' ', cut);
        std::size_t headEnd = cut, restStart = cut;
        if (blank != std::string_view::npos && text != std::string_view::npos && blank > text) {
            headEnd = line.find_last_not_of(' ', blank) + 1;
            restStart = blank;
        }
        restStart = line.find_first_not_of(' ', restStart);
        out += line.substr(0, headEnd);
        if (restStart == std::string_view::npos)
            return; // only blanks were left
        out += '\n';
        line.remove_prefix(restStart);
    }
    out += line;
}

// Bytes of the valid UTF-8 sequence `text` starts with, 0 when it starts
// with none. The second byte's range is narrower after a lead byte that
// could start an overlong form, a surrogate or a code point past U+10FFFF.
std::size_t valid_sequence(std::string_view text)
{
    const auto byte = [text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(static_cast<char>(byte(i))))
            return 0;
    return length;
}

// A control character of C0 (bar the line break and tab, handled by their
// callers), DEL or C1: the toolkit draws these as "^X" or not at all.
bool control(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

// The characters below U+2000 that the core fonts have only in a CJK face,
// which draws them 16 pixels wide (measured on each character from U+00A0).
constexpr char32_t kCjkFaceOnly[] = {0x0132, 0x0133, 0x013F, 0x0140, 0x0149, 0x01CE, 0x01D0, 0x01D2,
                                     0x01D4, 0x01D6, 0x01D8, 0x01DA, 0x01DC, 0x02C9, 0x02D0, 0x02DA};

bool drawn_by_cjk_face(char32_t c)
{
    return std::find(std::begin(kCjkFaceOnly), std::end(kCjkFaceOnly), c) != std::end(kCjkFaceOnly);
}

} // namespace

std::string printable_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t column = 0; // characters since the line's start, for tabs
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            out += '\n';
            column = 0;
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c == '\t') {
            const std::size_t blanks = 8 - column % 8;
            out.append(blanks, ' ');
            column += blanks;
            ++i;
            continue;
        }
        const std::size_t length = valid_sequence(text.substr(i));
        if (length == 0 || control(text.substr(i, length)))
            out += "\uFFFD";
        else
            out.append(text, i, length);
        ++column;
        i += length > 0 ? length : 1;
    }
    return out;
}

std::size_t utf8_columns(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (continuation(text[i]))
            continue;
        if (lead >= 0xF0)
            n += 2;
        else if (lead >= 0xE2 || (lead >= 0xC0 && lead < 0xE0 && i + 1 < text.size() &&
                                  drawn_by_cjk_face(((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu))))
            n += 3;
        else
            n += 1;
    }
    return n;
}

std::string keep_lines(const std::string& text, int maxLines, WholeText whole)
{
    const std::size_t shown = static_cast<std::size_t>(maxLines > 2 ? maxLines : 2) - 1;
    std::size_t end = 0;
    for (std::size_t line = 0; line < shown; ++line) {
        end = text.find('\n', end);
        if (end == std::string::npos)
            return text;
        ++end;
    }
    std::size_t more = 1;
    for (std::size_t i = text.find('\n', end); i != std::string::npos; i = text.find('\n', i + 1))
        ++more;
    if (more == 1)
        return text; // the last line fits in the note's place
    return text.substr(0, end) + "... and " + std::to_string(more) +
           (whole == WholeText::OnOutput
                ? " more lines (the whole text is on standard output)"
                : " more lines (the whole message follows on standard output once this box is closed)");
}

std::string wrap_lines(const std::string& text, int maxWidth, const TextWidth& width)
{
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 1);
    const std::string_view all(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find('\n', start);
        wrap_line(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), maxWidth,
                  width, out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

std::string box_lines(std::string_view text, const TextWidth& width, int maxLines, WholeText whole)
{
    return keep_lines(wrap_lines(printable_text(text), kMessageBoxTextWidth, width), maxLines, whole);
}
