#pragma once
// Line breaking for message boxes. Both boxes size themselves to the longest
// line of their text, so one long line (a message naming two long paths)
// makes a box wider than the screen; breaking the lines keeps it on screen.
// They grow a line's height a line too, so a long text is cut to the lines
// that fit. Both measure a line as they draw it only once the text is made
// printable: no tabs, control characters or bytes that are not UTF-8.
#include <functional>
#include <string>
#include <string_view>

// The widest line of text a box gets, in pixels: with the margins and icon
// of either box it stays within a 1024-pixel-wide screen.
constexpr int kMessageBoxTextWidth = 840;

// The width of a piece of text in pixels, as the box will draw it.
using TextWidth = std::function<int(std::string_view)>;

// `text` with every line wider than `maxWidth` or longer than
// kLongestBoxLine bytes broken: at the last blank that fits (the blanks at
// the break are dropped), or, when no blank fits, inside the word, at the
// last character that fits (at least one character per line). A UTF-8
// sequence is never split. Line breaks already in the text stay, and so do
// the blanks a line starts with. Each character is measured by itself and
// the widths added up, so a line costs as much as it is long.
std::string wrap_lines(const std::string& text, int maxWidth, const TextWidth& width);

// The most bytes a box's line holds: characters that take no room (combining
// marks, zero-width spaces) would otherwise make one line of a whole text,
// and a drawing request larger than an X server takes.
constexpr std::size_t kLongestBoxLine = 1024;

// `text` as a box can measure it the way it draws it: a byte that is not
// part of a valid UTF-8 sequence (a stray continuation byte, an overlong
// form, a surrogate, a byte F5 to FF, a sequence cut short) and a control
// character other than the line break become U+FFFD, the replacement mark;
// a tab becomes blanks up to the next column that is a multiple of 8; a CR
// ends a line (a CR and line break pair makes one break).
std::string printable_text(std::string_view text);

// Columns of `text` in the window library's box: a character beyond U+FFFF
// (four UTF-8 bytes) is drawn two cells wide, and one from U+2000 to U+FFFF
// up to two and a half (the CJK faces of the core fonts, which also draw
// arrows, box lines and some symbols there), so it counts three; so do the
// few below U+2000 that only those faces have, such as U+0132 and U+0140.
std::size_t utf8_columns(std::string_view text);

// The tallest box either box may be, in pixels: on a 720-pixel-tall screen
// it leaves room for a window manager's title bar and a panel.
constexpr int kMessageBoxHeight = 600;

// Where the whole text of a box that leaves lines out is while it is up.
enum class WholeText {
    OnOutput,        // the box copied it to standard output first
    FollowsOnOutput, // its caller writes the message there once it is closed
};

// `text` cut to its first `maxLines` lines (at least two) when it has more:
// the last line shown then says how many lines were left out and where the
// whole text is.
std::string keep_lines(const std::string& text, int maxLines, WholeText whole = WholeText::OnOutput);

// What a box of at most `maxLines` lines, measuring as `width` does, shows of
// `text`: its printable form, wrapped to kMessageBoxTextWidth and cut.
std::string box_lines(std::string_view text, const TextWidth& width, int maxLines, WholeText whole);
